// The twelve entry points of the bench.
#include "sim/bench.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "sim/bench_wait.h"

namespace station::sim {
namespace {

constexpr std::string_view kBoardName = "SIM DIO-32";
constexpr std::uint32_t kDioBytes = 4;
constexpr std::uint32_t kCounterBytes = 0;

// A cable with an end out of range, or with both ends on one board, counts as no cable, so the
// rest of the bench can index by either end unchecked.
std::optional<std::pair<DeviceIndex, DeviceIndex>> UsableCable(
    const std::optional<std::pair<DeviceIndex, DeviceIndex>>& cable) {
  if (!cable || !IsBoardIndex(cable->first) || !IsBoardIndex(cable->second) ||
      cable->first == cable->second) {
    return std::nullopt;
  }
  return cable;
}

// Zero is allowed: PathFrom then falls back to the reader's clock. Negative, infinite and NaN
// rates are refused.
bool IsClock(double hz) {
  return std::isfinite(hz) && hz >= 0;
}

}  // namespace

Bench::Bench(BenchConfig config, std::chrono::milliseconds readTimeout)
    : timing_(config.timing), readTimeout_(readTimeout), cable_(UsableCable(config.cable)) {
  const auto now = SimClock::now();
  // No lock is needed, as no other thread can hold the bench yet. When two specs name the same
  // index, the later one replaces the earlier.
  for (BoardSpec& board : config.boards) PlugLocked(std::move(board), now);
  for (const Fault& fault : config.faults) faults_.Add(fault);
}

// The pointer leads into the slot, so it holds only while the lock is held and the board is not
// removed or replaced.
Board* Bench::Present(DeviceIndex index) {
  return IsBoardIndex(index) && slots_[index].board ? &*slots_[index].board : nullptr;
}

const Board* Bench::Present(DeviceIndex index) const {
  return IsBoardIndex(index) && slots_[index].board ? &*slots_[index].board : nullptr;
}

// The USB round trip is spent before the lock is taken, so that no call waits on another's. A call
// naming an index where no board is plugged in is refused by the host at once: the detection
// scan's 32 closes every 100 ms cost two round trips, not 32.
std::unique_lock<std::mutex> Bench::Begin(std::optional<DeviceIndex> board) {
  if (timing_ == Timing::Realistic) {
    bool answersOverUsb = true;
    if (board) {
      // This lock covers just the look at the slot and is released before the sleep. The board may
      // come or go meanwhile, so Enter looks again.
      std::lock_guard lock(mutex_);
      answersOverUsb = Present(*board) != nullptr;
    }
    if (answersOverUsb) SleepUntil(SimClock::now() + kUsbRoundTrip);
  }
  std::unique_lock lock(mutex_);
  // Streams are brought up to the present first, so that the call acts on current state and later
  // changes do not apply to time already past.
  AdvanceAll(SimClock::now());
  return lock;
}

// Needs the lock from Begin. The DIO count rises even for an index without a board, and due
// unplugs are carried out before the lookup, so a call can find that its own count has just
// removed its board. Fault counting for the call itself starts only once the board is known to be
// present.
Bench::Access Bench::Enter(EntryPoint call, DeviceIndex index) {
  if (IsDio(call)) {
    ++dioCalls_;
    for (const DeviceIndex gone : faults_.TakeDueUnplugs(dioCalls_)) RemoveBoard(gone);
  }
  Board* board = Present(index);
  if (board == nullptr) return {nullptr, kResultDeviceRemoved};
  if (const auto code = faults_.CountCall(call, index)) return {nullptr, *code};
  return {board, kSuccess};
}

ResultCode Bench::TERVEX_CloseDevice(DeviceIndex index) {
  auto lock = Begin(index);
  const Access access = Enter(EntryPoint::CloseDevice, index);
  if (access.board == nullptr) return access.code;
  // Unlike DIO_StreamClose, this succeeds with no stream open. Frames still waiting return the
  // aborted code.
  access.board->stream = StreamMode::Closed;
  AbortFrames(index, kResultOperationAborted);
  return kSuccess;
}

std::uint32_t Bench::GetDevices() {
  auto lock = Begin();
  std::uint32_t mask = 0;
  for (DeviceIndex index = 0; IsBoardIndex(index); ++index) {
    // Bit n stands for index n: boards at 0 and 3 give 9.
    if (Present(index) != nullptr) mask |= 1u << index;
  }
  return mask;
}

DeviceIndex Bench::GetDeviceByEEPROMData(std::uint32_t address, std::uint32_t count,
                                         std::uint8_t* data) {
  auto lock = Begin();
  if (count > 0 && data == nullptr) return kNoBoard;
  for (DeviceIndex index = 0; IsBoardIndex(index); ++index) {
    const Board* board = Present(index);
    if (board == nullptr) continue;
    bool same = true;
    for (std::uint32_t n = 0; same && n < count; ++n) {
      // The sum is made in 64 bits, so an address near the top of the 32-bit range does not wrap
      // to 0. A `count` of 0 matches the first board present.
      same = board->EepromByte(std::uint64_t{address} + n) == data[n];
    }
    if (same) return index;
  }
  return kNoBoard;
}

ResultCode Bench::QueryDeviceInfo(DeviceIndex index, std::uint32_t* productId,
                                  std::uint32_t* nameSize, char* name, std::uint32_t* dioBytes,
                                  std::uint32_t* counterBytes) {
  auto lock = Begin(index);
  const Access access = Enter(EntryPoint::QueryDeviceInfo, index);
  if (access.board == nullptr) return access.code;
  if (productId != nullptr) *productId = access.board->identity.productId;
  if (nameSize != nullptr) {
    const auto length = static_cast<std::uint32_t>(kBoardName.size());
    if (name != nullptr) {
      // On entry *nameSize is the room in `name`, on return the full length of 10. With room for
      // 16 the name gets its terminator; with room for 10 or fewer it is cut to fit and has none.
      std::memcpy(name, kBoardName.data(), std::min(*nameSize, length));
      if (*nameSize > length) name[length] = '\0';
    }
    *nameSize = length;
  }
  if (dioBytes != nullptr) *dioBytes = kDioBytes;
  if (counterBytes != nullptr) *counterBytes = kCounterBytes;
  return kSuccess;
}

ResultCode Bench::DIO_ConfigureEx(DeviceIndex index, std::uint8_t* outMask, std::uint32_t* data,
                                  std::uint8_t* triMask) {
  auto lock = Begin(index);
  const Access access = Enter(EntryPoint::DioConfigureEx, index);
  if (access.board == nullptr) return access.code;
  // Arguments are checked after Enter, so a call with a null pointer still counts towards the
  // faults. Nothing on the board has changed at this point.
  if (outMask == nullptr || data == nullptr || triMask == nullptr) return kResultInvalidFunction;
  access.board->outMask = *outMask & 0x0Fu;
  access.board->triMask = *triMask & 0x0Fu;
  access.board->latch = *data;
  return kSuccess;
}

ResultCode Bench::DIO_WriteAll(DeviceIndex index, std::uint32_t* data) {
  auto lock = Begin(index);
  const Access access = Enter(EntryPoint::DioWriteAll, index);
  if (access.board == nullptr) return access.code;
  if (data == nullptr) return kResultInvalidFunction;
  access.board->latch = *data;
  return kSuccess;
}

ResultCode Bench::DIO_ReadAll(DeviceIndex index, std::uint32_t* data) {
  auto lock = Begin(index);
  const Access access = Enter(EntryPoint::DioReadAll, index);
  if (access.board == nullptr) return access.code;
  if (data == nullptr) return kResultInvalidFunction;
  *data = LevelsSeenBy(index);
  return kSuccess;
}

ResultCode Bench::DIO_StreamOpen(DeviceIndex index, std::uint32_t isRead) {
  auto lock = Begin(index);
  const Access access = Enter(EntryPoint::DioStreamOpen, index);
  if (access.board == nullptr) return access.code;
  // A stream must be closed before it can be opened in the other direction, or again in the same
  // one.
  if (access.board->stream != StreamMode::Closed) return kResultInvalidFunction;
  access.board->stream = isRead != 0 ? StreamMode::Read : StreamMode::Write;
  return kSuccess;
}

ResultCode Bench::DIO_StreamSetClocks(DeviceIndex index, double* readClockHz,
                                      double* writeClockHz) {
  auto lock = Begin(index);
  const Access access = Enter(EntryPoint::DioStreamSetClocks, index);
  if (access.board == nullptr) return access.code;
  if (readClockHz == nullptr || writeClockHz == nullptr || !IsClock(*readClockHz) ||
      !IsClock(*writeClockHz)) {
    return kResultInvalidFunction;
  }
  access.board->readClockHz = *readClockHz;
  access.board->writeClockHz = *writeClockHz;
  // Begin has already moved the words due at the old clocks; this pass applies the new ones.
  AdvanceAll(SimClock::now());
  NotifyWaiters();  // deadlines computed at the old clock no longer hold
  return kSuccess;
}

ResultCode Bench::DIO_StreamFrame(DeviceIndex index, std::uint32_t framePoints,
                                  std::uint16_t* frameData, std::uint32_t* bytesTransferred) {
  auto lock = Begin(index);
  // Cleared before the checks, so a refused call reports 0 bytes.
  if (bytesTransferred != nullptr) *bytesTransferred = 0;
  const Access access = Enter(EntryPoint::DioStreamFrame, index);
  if (access.board == nullptr) return access.code;
  if (bytesTransferred == nullptr || (framePoints > 0 && frameData == nullptr)) {
    return kResultInvalidFunction;
  }
  const StreamMode mode = access.board->stream;
  if (mode == StreamMode::Closed) return kResultInvalidFunction;

  Transfer frame;
  frame.data = frameData;
  frame.words = framePoints;
  std::optional<std::uint32_t> reported;
  if (mode == StreamMode::Read) {
    if (const auto bytes = faults_.TakeShortTransfer(index)) {
      // The fault counts bytes, a frame 16-bit words: 512 bytes cut a frame of 1024 words to 256.
      frame.words = std::min(framePoints, *bytes / 2);
    }
    // Changes just the number reported, not the words moved.
    reported = faults_.TakeByteCount(index);
  }
  // RunFrame can release the lock while waiting, and the board may be gone afterwards, so
  // access.board must not be used past this call. A read that times out still returns success,
  // with the bytes that came.
  const ResultCode result = RunFrame(lock, index, frame, mode);
  const std::uint64_t moved = std::uint64_t{frame.done} * 2;
  *bytesTransferred =
      reported.value_or(static_cast<std::uint32_t>(std::min<std::uint64_t>(moved, UINT32_MAX)));
  return result;
}

ResultCode Bench::DIO_StreamClose(DeviceIndex index) {
  auto lock = Begin(index);
  const Access access = Enter(EntryPoint::DioStreamClose, index);
  if (access.board == nullptr) return access.code;
  if (access.board->stream == StreamMode::Closed) return kResultInvalidFunction;
  access.board->stream = StreamMode::Closed;
  // Waiting frames must be released here, as a write has no timeout of its own.
  AbortFrames(index, kResultOperationAborted);
  return kSuccess;
}

ResultCode Bench::TERVEX_ClearFIFO(DeviceIndex index, std::uint32_t method) {
  auto lock = Begin(index);
  const Access access = Enter(EntryPoint::ClearFifo, index);
  if (access.board == nullptr) return access.code;
  if (method != kClearFifoSoft && method != kClearFifoHard) return kResultInvalidFunction;
  // Both methods do the same. Frames that are waiting stay queued, and are advanced and woken so
  // that they work out their deadlines from the emptied queues.
  EmptyPaths(index);
  AdvanceAll(SimClock::now());
  NotifyWaiters();
  return kSuccess;
}

}  // namespace station::sim
