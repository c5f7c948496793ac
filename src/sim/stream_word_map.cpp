/*
 * Works out once, in the constructor, where each of the 16 reader bits comes from or which level
 * it is forced to, so that Apply needs only bit moves and masks for each word.
 */
#include "sim/stream_word_map.h"

namespace station::sim {
namespace {

CableEnd Other(CableEnd end) {
  return end == CableEnd::First ? CableEnd::Second : CableEnd::First;
}

}  // namespace

StreamWordMap::StreamWordMap(CableEnd writer, const Wiring& wiring, StuckLines stuckWires,
                             StuckLines readerInputs) {
  const CableEnd reader = Other(writer);
  for (int bit = 0; bit < 16; ++bit) {
    const std::uint32_t readerPin = 1u << bit;
    int source = -1;
    bool level = true;  // pull-up, for a wire that no stream line drives
    // A stuck reader input is checked first, as it hides whatever the wire carries.
    if (readerInputs.mask & readerPin) {
      level = (readerInputs.levels & readerPin) != 0;
    } else {
      // Follow the reader's pin back through the wire to the writer's pin.
      const std::uint32_t wire = wiring.PinsToWires(reader, readerPin);
      if (stuckWires.mask & wire) {
        level = (stuckWires.levels & wire) != 0;
      } else {
        const std::uint32_t writerPin = wiring.WiresToPins(writer, wire);
        // A pin above 15 leaves the source at -1 and the level at the pull-up; pin mask 0x0008
        // gives source 3.
        if (writerPin <= 0xFFFFu) source = __builtin_ctz(writerPin);
      }
    }
    source_[bit] = static_cast<std::int8_t>(source);
    if (source < 0) {
      forcedMask_ |= static_cast<std::uint16_t>(readerPin);
      if (level) forcedLevels_ |= static_cast<std::uint16_t>(readerPin);
    } else if (source != bit) {
      crossed_ = true;
    }
  }
}

std::uint16_t StreamWordMap::Apply(std::uint16_t word) const {
  std::uint16_t out = word;
  if (crossed_) {
    out = 0;
    for (int bit = 0; bit < 16; ++bit) {
      if (source_[bit] >= 0 && ((word >> source_[bit]) & 1u)) out |= 1u << bit;
    }
  }
  // With out 0x00F0, mask 0x0011 and levels 0x0001, the result is 0x00E1.
  return static_cast<std::uint16_t>((out & ~forcedMask_) | forcedLevels_);
}

}  // namespace station::sim
