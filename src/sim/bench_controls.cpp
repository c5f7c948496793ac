// Changes to the bench while it runs, for tests and the bench window.
#include "sim/bench.h"

namespace station::sim {

void Bench::Plug(BoardSpec board) {
  std::lock_guard lock(mutex_);
  const auto now = SimClock::now();
  AdvanceAll(now);
  PlugLocked(std::move(board), now);
  AdvanceAll(now);
  NotifyWaiters();
}

void Bench::Unplug(DeviceIndex index) {
  std::lock_guard lock(mutex_);
  AdvanceAll(SimClock::now());
  RemoveBoard(index);
}

void Bench::AddFault(Fault fault) {
  std::lock_guard lock(mutex_);
  const auto now = SimClock::now();
  AdvanceAll(now);
  faults_.Add(fault);
  AdvanceAll(now);
  NotifyWaiters();
}

void Bench::ClearFaults() {
  std::lock_guard lock(mutex_);
  const auto now = SimClock::now();
  AdvanceAll(now);
  faults_.Clear();
  AdvanceAll(now);
  NotifyWaiters();
}

int Bench::BlockedFrames(DeviceIndex index) const {
  std::lock_guard lock(mutex_);
  return IsBoardIndex(index) ? slots_[index].blocked : 0;
}

std::uint64_t Bench::DioCalls() const {
  std::lock_guard lock(mutex_);
  return dioCalls_;
}

void Bench::PlugLocked(BoardSpec board, SimClock::time_point now) {
  const DeviceIndex index = board.index;
  if (!IsBoardIndex(index)) return;
  RemoveBoard(index);
  slots_[index].board.emplace(std::move(board), now);
}

// Frames waiting on the board learn that it is gone; what was on its way through it is lost.
void Bench::RemoveBoard(DeviceIndex index) {
  if (Present(index) == nullptr) return;
  AbortFrames(index, kResultDeviceRemoved);
  EmptyPaths(index);
  slots_[index].board.reset();
  NotifyWaiters();
}

}  // namespace station::sim
