// The faults in force on a bench, with the counts that decide when each one bites.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sim/bench_config.h"
#include "sim/cable.h"
#include "sim/entry_points.h"

namespace station::sim {

class FaultSet {
 public:
  void Add(const Fault& fault);
  void Clear() { active_.clear(); }

  // Counts one call of `call` on `board`; the code to return when a call-error fault bites.
  std::optional<ResultCode> CountCall(EntryPoint call, DeviceIndex board);

  // The boards whose unplug fault has come due after `dioCalls` DIO_ calls; those faults are
  // spent, so that a board plugged back in stays.
  std::vector<DeviceIndex> TakeDueUnplugs(std::uint64_t dioCalls);

  StuckLines StuckInputs(DeviceIndex board) const;
  StuckLines StuckWires() const;
  Wiring CableWiring() const;
  bool Stalled(DeviceIndex board) const;
  std::optional<std::uint32_t> FifoBytes(DeviceIndex board) const;

  // Counts one read frame on `board`; the bytes it may move, or report, while a fault lasts.
  std::optional<std::uint32_t> TakeShortTransfer(DeviceIndex board);
  std::optional<std::uint32_t> TakeByteCount(DeviceIndex board);

 private:
  struct Active {
    Fault fault;
    std::optional<EntryPoint> call;  // for CallError
    std::uint64_t seen = 0;          // calls or frames counted so far
  };

  std::optional<std::uint32_t> TakeFrameFault(FaultType type, DeviceIndex board);

  std::vector<Active> active_;
};

}  // namespace station::sim
