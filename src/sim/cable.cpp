/*
 * Computes what the cable's wires carry from what the two boards drive. Each board's drive is
 * reduced to the lines it pulls low, the second board's are moved onto the wires through the
 * crossing, the two are ORed, and stuck wires are forced last. In Wiring, secondPin_ and wireOf_
 * are inverse permutations, and a change to one must be made in the other.
 */
#include "sim/cable.h"

#include <utility>

namespace station::sim {
namespace {

// A line reads 0 only where some driver pulls it down.
std::uint32_t PulledUp(std::uint32_t lowDriven) {
  return ~lowDriven;
}

std::uint32_t DrivenLow(Drive drive) {
  return drive.mask & ~drive.levels;
}

}  // namespace

void StuckLines::Add(std::uint32_t lines, int level) {
  mask |= lines;
  if (level != 0) {
    levels |= lines;
  } else {
    levels &= ~lines;
  }
}

Wiring::Wiring() {
  for (std::uint8_t n = 0; n < 32; ++n) {
    secondPin_[n] = n;
    wireOf_[n] = n;
  }
}

void Wiring::Swap(int a, int b) {
  if (a < 0 || a > 31 || b < 0 || b > 31 || a == b) return;
  std::swap(secondPin_[a], secondPin_[b]);
  wireOf_[secondPin_[a]] = static_cast<std::uint8_t>(a);
  wireOf_[secondPin_[b]] = static_cast<std::uint8_t>(b);
  straight_ = true;
  // Worked out afresh, because swapping the same pair twice makes the cable straight again.
  for (int n = 0; n < 32; ++n) straight_ = straight_ && secondPin_[n] == n;
}

std::uint32_t Wiring::PinsToWires(CableEnd end, std::uint32_t pins) const {
  if (straight_ || end == CableEnd::First) return pins;
  std::uint32_t wires = 0;
  for (int pin = 0; pin < 32; ++pin) {
    if ((pins >> pin) & 1u) wires |= 1u << wireOf_[pin];
  }
  return wires;
}

std::uint32_t Wiring::WiresToPins(CableEnd end, std::uint32_t wires) const {
  if (straight_ || end == CableEnd::First) return wires;
  std::uint32_t pins = 0;
  for (int wire = 0; wire < 32; ++wire) {
    if ((wires >> wire) & 1u) pins |= 1u << secondPin_[wire];
  }
  return pins;
}

std::uint32_t WireLevels(Drive first, Drive second, const Wiring& wiring, StuckLines stuckWires) {
  const std::uint32_t low =
      DrivenLow(first) | wiring.PinsToWires(CableEnd::Second, DrivenLow(second));
  return stuckWires.Apply(PulledUp(low));
}

std::uint32_t OwnLevels(Drive own) {
  return PulledUp(DrivenLow(own));
}

}  // namespace station::sim
