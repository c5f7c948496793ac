// The cable as the register calls see it.
#include "sim/bench.h"

namespace station::sim {

std::optional<CableEnd> Bench::EndOf(DeviceIndex index) const {
  if (!cable_) return std::nullopt;
  if (index == cable_->first) return CableEnd::First;
  if (index == cable_->second) return CableEnd::Second;
  return std::nullopt;
}

std::optional<DeviceIndex> Bench::PartnerOf(DeviceIndex index) const {
  const auto end = EndOf(index);
  if (!end) return std::nullopt;
  return *end == CableEnd::First ? cable_->second : cable_->first;
}

std::uint32_t Bench::LevelsSeenBy(DeviceIndex index) const {
  const Board& board = *Present(index);
  std::uint32_t levels = OwnLevels(board.Drivers());
  if (const auto end = EndOf(index)) {
    // A board that is gone drives nothing; the cable and its pull-ups stay.
    const Board* first = Present(cable_->first);
    const Board* second = Present(cable_->second);
    const Wiring wiring = faults_.CableWiring();
    const std::uint32_t wires =
        WireLevels(first != nullptr ? first->Drivers() : Drive{},
                   second != nullptr ? second->Drivers() : Drive{}, wiring, faults_.StuckWires());
    levels = wiring.WiresToPins(*end, wires);
  }
  return faults_.StuckInputs(index).Apply(levels);
}

}  // namespace station::sim
