// How a 16-bit stream word changes on its way from the writer's pins to the reader's inputs:
// bit n leaves on the writer's line n; crossed or stuck wires and stuck inputs may change it.
#pragma once

#include <array>
#include <cstdint>

#include "sim/cable.h"

namespace station::sim {

class StreamWordMap {
 public:
  // A word that arrives as it left.
  StreamWordMap() = default;

  // The stream drives only lines 0..15; the others stay at the pull-up level on the way.
  StreamWordMap(CableEnd writer, const Wiring& wiring, StuckLines stuckWires,
                StuckLines readerInputs);

  std::uint16_t Apply(std::uint16_t word) const;

 private:
  // For each reader bit, the writer bit it comes from, or -1 when it is forced.
  std::array<std::int8_t, 16> source_{};
  std::uint16_t forcedMask_ = 0;
  std::uint16_t forcedLevels_ = 0;
  bool crossed_ = false;
};

}  // namespace station::sim
