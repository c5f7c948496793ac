// The 32 lines of the cable: who drives them, what they carry, what each end's inputs see.
// Line n of the first board on the cable is wire n; a crossing changes which pin of the second
// board each wire meets.
#pragma once

#include <array>
#include <cstdint>

namespace station::sim {

// The pins a board drives, and to which level.
struct Drive {
  std::uint32_t mask = 0;
  std::uint32_t levels = 0;
};

// Lines forced to a level, by a stuck input or a stuck wire.
struct StuckLines {
  std::uint32_t mask = 0;
  std::uint32_t levels = 0;

  void Add(std::uint32_t lines, int level);
  std::uint32_t Apply(std::uint32_t word) const { return (word & ~mask) | (levels & mask); }
};

enum class CableEnd { First, Second };

class Wiring {
 public:
  Wiring();

  // The second board's pins on wires a and b change places.
  void Swap(int a, int b);

  bool Straight() const { return straight_; }
  int SecondPinOnWire(int wire) const { return secondPin_[wire]; }
  int WireOfSecondPin(int pin) const { return wireOf_[pin]; }

  // Maps a board's pins onto the wires, or wires onto its pins.
  std::uint32_t PinsToWires(CableEnd end, std::uint32_t pins) const;
  std::uint32_t WiresToPins(CableEnd end, std::uint32_t wires) const;

 private:
  std::array<std::uint8_t, 32> secondPin_{};
  std::array<std::uint8_t, 32> wireOf_{};
  bool straight_ = true;
};

// The level of every wire: pulled up unless driven; two drivers give the AND of both.
std::uint32_t WireLevels(Drive first, Drive second, const Wiring& wiring, StuckLines stuckWires);

// What a board's pins read with nothing but its own drivers and the pull-ups.
std::uint32_t OwnLevels(Drive own);

}  // namespace station::sim
