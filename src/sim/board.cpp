#include "sim/board.h"

#include <utility>

namespace station::sim {
namespace {

constexpr std::uint32_t kBigFifoProduct = 0x6A40;
constexpr std::uint32_t kBigFifoBytes = 131072;
constexpr std::uint32_t kSmallFifoBytes = 8192;

}  // namespace

Board::Board(BoardSpec boardSpec, SimClock::time_point now) : identity(std::move(boardSpec)) {
  pacing.last = now;
}

Drive Board::Drivers() const {
  Drive drive;
  for (int port = 0; port < 4; ++port) {
    const bool output = (outMask >> port) & 1u;
    const bool tristated = (triMask >> port) & 1u;
    if (output && !tristated) drive.mask |= 0xFFu << (8 * port);
  }
  drive.levels = latch & drive.mask;
  return drive;
}

std::uint8_t Board::EepromByte(std::uint64_t address) const {
  return address < identity.eeprom.size() ? identity.eeprom[address] : 0xFF;
}

std::uint32_t DefaultFifoBytes(std::uint32_t productId) {
  return productId == kBigFifoProduct ? kBigFifoBytes : kSmallFifoBytes;
}

}  // namespace station::sim
