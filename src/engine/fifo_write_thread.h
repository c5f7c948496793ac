// The FIFO check's writer: streams frames of zeros into the writing board until the path is full,
// counting the frames the library accepts.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "device/device_library.h"
#include "device/roles.h"
#include "engine/platform_thread.h"
#include "log/pending_log.h"

namespace station {

inline constexpr std::uint32_t FifoFrameWords = 256;

class TCheckFIFOWriteThread final : public PlatformThread {
 public:
  // The roles are read once, when the thread starts, for the board's name.
  TCheckFIFOWriteThread(DeviceLibraryPtr library, PendingLogPtr log, const Roles& roles)
      : library_(std::move(library)), log_(std::move(log)), roles_(roles) {}

  // The writing board; set while the thread is suspended.
  station::DeviceIndex DeviceIndex = 0;

  // Frames the library has accepted so far.
  std::int32_t FramesAccepted() const { return framesAccepted_->load(); }
  // Frames handed to the library so far: one more than FramesAccepted while a frame call is under
  // way, and after a failed frame, whose words may be partly in the path.
  std::int32_t FramesStarted() const { return framesStarted_->load(); }
  // Set when a frame failed (its line queued); the count then stopped short of a full path.
  bool Failed() const { return failed_->load(); }

 protected:
  Body MakeBody() override;

 private:
  DeviceLibraryPtr library_;
  PendingLogPtr log_;
  const Roles& roles_;
  std::shared_ptr<std::atomic<std::int32_t>> framesAccepted_ =
      std::make_shared<std::atomic<std::int32_t>>(0);
  std::shared_ptr<std::atomic<std::int32_t>> framesStarted_ =
      std::make_shared<std::atomic<std::int32_t>>(0);
  std::shared_ptr<std::atomic<bool>> failed_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace station
