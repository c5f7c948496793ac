/*
 * Works out which cable lines a simulated board drives, from its port masks and latch.
 */
#include "sim/board.h"

#include <utility>

#include "device/board_models.h"

namespace station::sim {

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
  // Addresses past the spec's bytes read 0xFF, so an empty eeprom reads 0xFF throughout.
  return address < identity.eeprom.size() ? identity.eeprom[address] : 0xFF;
}

std::uint32_t DefaultFifoBytes(std::uint32_t productId) {
  // A simulated board holds what its model promises, unless a scenario says otherwise.
  return PromisedFifoBytes(productId);
}

}  // namespace station::sim
