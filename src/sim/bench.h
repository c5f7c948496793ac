// The simulated bench: up to 32 boards, two of them joined by a cable, behind the same twelve
// calls as the board maker's library. Thread-safe: one lock for the whole bench; frames that
// must wait do so on their board's condition variable, never holding the lock. Whoever owns the
// bench destroys it only once no call is in progress.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>

#include "device/device_library.h"
#include "sim/bench_config.h"
#include "sim/board.h"
#include "sim/entry_points.h"
#include "sim/faults.h"
#include "sim/stream_path.h"

namespace station::sim {

// What every call but a stream frame costs under realistic timing.
inline constexpr std::chrono::microseconds kUsbRoundTrip{125};

class Bench final : public DeviceLibrary {
 public:
  explicit Bench(BenchConfig config,
                 std::chrono::milliseconds readTimeout = std::chrono::seconds(1));
  Bench(const Bench&) = delete;
  Bench& operator=(const Bench&) = delete;

  // Changes while the bench runs. Plugging over a present board replaces it, as an unplug would.
  // A call-error fault naming a function that takes no board, or an unknown one, does nothing.
  void Plug(BoardSpec board);
  void Unplug(DeviceIndex index);
  void AddFault(Fault fault);
  void ClearFaults();

  // Frames now waiting on the board, so that a test can tell its threads are stuck.
  int BlockedFrames(DeviceIndex index) const;
  // DIO_ calls made so far, as an unplug fault counts them.
  std::uint64_t DioCalls() const;

  ResultCode TERVEX_CloseDevice(DeviceIndex index) override;
  std::uint32_t GetDevices() override;
  DeviceIndex GetDeviceByEEPROMData(std::uint32_t address, std::uint32_t count,
                                    std::uint8_t* data) override;
  ResultCode QueryDeviceInfo(DeviceIndex index, std::uint32_t* productId, std::uint32_t* nameSize,
                             char* name, std::uint32_t* dioBytes,
                             std::uint32_t* counterBytes) override;
  ResultCode DIO_ConfigureEx(DeviceIndex index, std::uint8_t* outMask, std::uint32_t* data,
                             std::uint8_t* triMask) override;
  ResultCode DIO_WriteAll(DeviceIndex index, std::uint32_t* data) override;
  ResultCode DIO_ReadAll(DeviceIndex index, std::uint32_t* data) override;
  ResultCode DIO_StreamOpen(DeviceIndex index, std::uint32_t isRead) override;
  ResultCode DIO_StreamSetClocks(DeviceIndex index, double* readClockHz,
                                 double* writeClockHz) override;
  ResultCode DIO_StreamFrame(DeviceIndex index, std::uint32_t framePoints, std::uint16_t* frameData,
                             std::uint32_t* bytesTransferred) override;
  ResultCode DIO_StreamClose(DeviceIndex index) override;
  ResultCode TERVEX_ClearFIFO(DeviceIndex index, std::uint32_t method) override;

 private:
  struct Slot {
    std::optional<Board> board;
    std::condition_variable changed;  // frames waiting on this board
    int blocked = 0;
  };

  // The board a call may act on, or the code it returns instead.
  struct Access {
    Board* board = nullptr;
    ResultCode code = kSuccess;
  };

  // bench.cpp: what every call does first. The bench's lock, after the call's USB round trip;
  // `board` names the index a call is for.
  std::unique_lock<std::mutex> Begin(std::optional<DeviceIndex> board = std::nullopt);
  Access Enter(EntryPoint call, DeviceIndex index);

  // bench_flow.cpp: the stream paths and the frames that wait on them.
  void AdvanceAll(SimClock::time_point now);
  std::optional<PathEnds> PathFrom(DeviceIndex writer);
  ResultCode RunFrame(std::unique_lock<std::mutex>& lock, DeviceIndex index, Transfer& frame,
                      StreamMode mode);
  std::optional<SimClock::time_point> WhenDone(DeviceIndex index, const Transfer& frame,
                                               StreamMode mode);
  void Withdraw(DeviceIndex index, const Transfer& frame);
  void AbortFrames(DeviceIndex index, ResultCode code);
  void EmptyPaths(DeviceIndex index);
  void NotifyWaiters();

  // bench_lines.cpp: the cable as the register calls see it.
  std::uint32_t LevelsSeenBy(DeviceIndex index) const;
  std::optional<CableEnd> EndOf(DeviceIndex index) const;
  std::optional<DeviceIndex> PartnerOf(DeviceIndex index) const;

  // bench_controls.cpp
  void PlugLocked(BoardSpec board, SimClock::time_point now);
  void RemoveBoard(DeviceIndex index);

  Board* Present(DeviceIndex index);
  const Board* Present(DeviceIndex index) const;

  mutable std::mutex mutex_;
  const Timing timing_;
  const std::chrono::milliseconds readTimeout_;
  const std::optional<std::pair<DeviceIndex, DeviceIndex>> cable_;
  std::array<Slot, kMaxDevices> slots_;
  FaultSet faults_;
  std::uint64_t dioCalls_ = 0;
};

}  // namespace station::sim
