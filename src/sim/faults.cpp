/*
 * Holds the faults in force and works out which of them apply to a call, a frame, a board or the
 * cable. The order of adding matters, since it settles which fault wins when several apply. Call
 * and frame faults stay in the list with their counts once used up, while a due unplug is erased.
 * CountCall and the Take methods change those counts or the list, so each event must be put to
 * them once; the const methods can be asked at will.
 */
#include "sim/faults.h"

#include <algorithm>
#include <utility>

namespace station::sim {
namespace {

bool Names(const Fault& fault, FaultType type, DeviceIndex board) {
  return fault.type == type && fault.board == board;
}

// Whether the count-th event (from 1) falls in the fault's window; times 0 never closes it.
bool InWindow(std::uint64_t count, std::uint64_t first, std::uint32_t times) {
  // With first 3 and times 2, counts 3 and 4 are inside and 5 is outside.
  return count >= first && (times == 0 || count < first + times);
}

}  // namespace

void FaultSet::Add(const Fault& fault) {
  Active active{fault, std::nullopt, 0};
  if (fault.type == FaultType::CallError) {
    active.call = EntryPointNamed(fault.function);
    if (!active.call || !TakesBoard(*active.call)) return;  // no call it could make fail
  }
  active_.push_back(std::move(active));
}

std::optional<ResultCode> FaultSet::CountCall(EntryPoint call, DeviceIndex board) {
  std::optional<ResultCode> code;
  for (Active& active : active_) {
    if (!Names(active.fault, FaultType::CallError, board) || active.call != call) continue;
    // Every matching fault counts the call, even after a code is found, so each keeps its own
    // numbering. Of several that bite at once, the one added first gives the code.
    ++active.seen;
    if (!code && InWindow(active.seen, active.fault.nth, active.fault.times)) {
      code = active.fault.code;
    }
  }
  return code;
}

std::vector<DeviceIndex> FaultSet::TakeDueUnplugs(std::uint64_t dioCalls) {
  std::vector<DeviceIndex> due;
  std::erase_if(active_, [&](const Active& active) {
    const bool bites = active.fault.type == FaultType::Unplug && dioCalls > active.fault.afterCalls;
    // Collected while erasing, as the fault is gone afterwards; two due faults on one board list
    // it twice.
    if (bites) due.push_back(active.fault.board);
    return bites;
  });
  return due;
}

StuckLines FaultSet::StuckInputs(DeviceIndex board) const {
  StuckLines stuck;
  for (const Active& active : active_) {
    if (Names(active.fault, FaultType::InputStuck, board)) {
      // Where two faults name the same line, the later one sets its level.
      stuck.Add(active.fault.mask, active.fault.level);
    }
  }
  return stuck;
}

StuckLines FaultSet::StuckWires() const {
  StuckLines stuck;
  for (const Active& active : active_) {
    if (active.fault.type == FaultType::LineStuck) stuck.Add(active.fault.mask, active.fault.level);
  }
  return stuck;
}

Wiring FaultSet::CableWiring() const {
  Wiring wiring;
  for (const Active& active : active_) {
    if (active.fault.type == FaultType::LinesCrossed) {
      // Crossings build on each other in the order added: 0 with 1, then 1 with 2, puts pins 1, 2,
      // 0 on wires 0, 1, 2.
      wiring.Swap(active.fault.lines[0], active.fault.lines[1]);
    }
  }
  return wiring;
}

bool FaultSet::Stalled(DeviceIndex board) const {
  return std::any_of(active_.begin(), active_.end(), [&](const Active& active) {
    return Names(active.fault, FaultType::StreamStall, board);
  });
}

std::optional<std::uint32_t> FaultSet::FifoBytes(DeviceIndex board) const {
  std::optional<std::uint32_t> bytes;
  for (const Active& active : active_) {
    // The loop runs on, so the fault added last wins.
    if (Names(active.fault, FaultType::FifoBytes, board)) bytes = active.fault.bytes;
  }
  return bytes;
}

std::optional<std::uint32_t> FaultSet::TakeShortTransfer(DeviceIndex board) {
  return TakeFrameFault(FaultType::ShortTransfer, board);
}

std::optional<std::uint32_t> FaultSet::TakeByteCount(DeviceIndex board) {
  return TakeFrameFault(FaultType::ByteCount, board);
}

// The oldest fault of the kind that still has frames to spoil spoils this one.
std::optional<std::uint32_t> FaultSet::TakeFrameFault(FaultType type, DeviceIndex board) {
  for (Active& active : active_) {
    if (!Names(active.fault, type, board)) continue;
    // Tested with this frame's number before counting it, so a spent fault is passed over: two
    // faults of times 1 spoil two frames in a row.
    if (!InWindow(active.seen + 1, 1, active.fault.times)) continue;
    ++active.seen;
    return active.fault.bytes;
  }
  return std::nullopt;
}

}  // namespace station::sim
