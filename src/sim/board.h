// One simulated board: what it is, how its ports are set, and what its stream holds.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>

#include "sim/bench_config.h"
#include "sim/cable.h"
#include "sim/transfer.h"

namespace station::sim {

using SimClock = std::chrono::steady_clock;

enum class StreamMode { Closed, Read, Write };

// Where the words leaving a board's FIFO stand against the clock that moves them.
struct Pacing {
  SimClock::time_point last;
  double carry = 0;  // a fraction of a word already due
};

struct Board {
  Board(BoardSpec boardSpec, SimClock::time_point now);

  BoardSpec identity;

  // Power-on: every port an input, the latch all ones.
  std::uint8_t outMask = 0;
  std::uint8_t triMask = 0;
  std::uint32_t latch = 0xFFFFFFFFu;

  StreamMode stream = StreamMode::Closed;
  double readClockHz = 0;
  double writeClockHz = 0;

  std::deque<std::uint16_t> outgoing;  // written, in this board's FIFO, not yet across the cable
  std::deque<std::uint16_t> incoming;  // across the cable, in this FIFO and the endpoint buffers
  std::deque<Transfer*> writes;        // frames waiting on this board, oldest first
  std::deque<Transfer*> reads;
  Pacing pacing;                // of the words leaving `outgoing`
  bool framesFinished = false;  // a waiting frame got all its words: its thread must wake

  Drive Drivers() const;
  std::uint8_t EepromByte(std::uint64_t address) const;
};

std::uint32_t DefaultFifoBytes(std::uint32_t productId);

inline bool IsBoardIndex(DeviceIndex index) {
  return index < static_cast<DeviceIndex>(kMaxDevices);
}

}  // namespace station::sim
