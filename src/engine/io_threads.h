// The two worker threads of a stream test: the writer sends WriteBuffer in one frame, the reader
// reads it back in four frames into ReadBuffer and checks every word.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "device/device_library.h"
#include "device/roles.h"
#include "engine/lent_clock.h"
#include "engine/platform_thread.h"
#include "engine/stream_buffers.h"
#include "log/pending_log.h"

namespace station {

// Everything a worker thread touches, held by shared ownership so that a thread given up after a
// lock-up never outlives what it uses.
struct StreamThreadResources {
  DeviceLibraryPtr library;
  StreamBuffers buffers;
  PendingLogPtr log;
  std::shared_ptr<std::atomic<bool>> verboseLog;
  // What the thread stamps its finds and its end on.
  std::shared_ptr<LentClock> clock;
};

class TIOThread : public PlatformThread {
 public:
  // The board this thread streams on; set while the thread is suspended.
  station::DeviceIndex DeviceIndex = 0;

  // Set when a transfer failed or a word did not match; read it only after Done.
  bool Failed() const { return flags_->Failed.load(); }
  // Set by the body as its very last step.
  bool Done() const { return flags_->Done.load(); }
  // Set as soon as a transfer found the thread's board gone; may be read at any time.
  bool BoardRemoved() const { return flags_->BoardRemoved.load(); }
  // The clock's counter when the body ended; read it only after Done.
  std::int64_t EndedAt() const { return flags_->EndedAt.load(); }
  // The clock's counter when a transfer first found the board gone; read it only after
  // BoardRemoved.
  std::int64_t RemovedAt() const { return flags_->RemovedAt.load(); }
  // The reader's findings over its frames (every bit read 1 where 0 was sent, and 0 where 1
  // was); read them only after Done.
  int Mismatches() const { return flags_->Mismatches.load(); }
  std::uint16_t HighMask() const { return flags_->HighMask.load(); }
  std::uint16_t LowMask() const { return flags_->LowMask.load(); }

 protected:
  struct Flags {
    std::atomic<bool> Failed{false};
    std::atomic<bool> Done{false};
    std::atomic<bool> BoardRemoved{false};
    std::atomic<std::int64_t> EndedAt{0};
    std::atomic<std::int64_t> RemovedAt{0};
    std::atomic<int> Mismatches{0};
    std::atomic<std::uint16_t> HighMask{0};
    std::atomic<std::uint16_t> LowMask{0};
  };

  // The roles are read once, when the thread starts, for the board's name.
  TIOThread(StreamThreadResources resources, const Roles& roles)
      : resources_(std::move(resources)), roles_(roles) {}

  std::string StartingBoardName() const;

  std::shared_ptr<Flags> flags_ = std::make_shared<Flags>();
  StreamThreadResources resources_;

 private:
  const Roles& roles_;
};

class TWriteThread final : public TIOThread {
 public:
  TWriteThread(StreamThreadResources resources, const Roles& roles)
      : TIOThread(std::move(resources), roles) {}

 protected:
  Body MakeBody() override;
};

class TReadThread final : public TIOThread {
 public:
  TReadThread(StreamThreadResources resources, const Roles& roles)
      : TIOThread(std::move(resources), roles) {}

 protected:
  Body MakeBody() override;
};

// True at once when the thread is done; otherwise waits at most 1 ms for it to end.
bool IsThreadDone(TIOThread& thread);

}  // namespace station
