// The way stream words go: from a writer's frames into its FIFO, across the cable one word at a
// time, into the reader's FIFO and endpoint buffers, and out through the reader's frames.
// Frames waiting on a board are the host's end of the path: a write frame feeds the writer's
// FIFO as it empties, a read frame takes words as they arrive.
#pragma once

#include <cstdint>
#include <optional>

#include "sim/bench_config.h"
#include "sim/board.h"
#include "sim/stream_word_map.h"

namespace station::sim {

inline constexpr std::uint32_t kEndpointBufferBytes = 3584;

struct PathEnds {
  Board* writer = nullptr;
  Board* reader = nullptr;           // null: nothing on the far end; the words leave into the air
  std::uint64_t writerCapacity = 0;  // words the writer's FIFO holds
  std::uint64_t readerCapacity = 0;  // words the reader's FIFO and endpoint buffers hold
  double clockHz = 0;                // 0: no clock, nothing crosses
  bool writerStalled = false;
  bool readerStalled = false;
  StreamWordMap map;
};

// Hands words that have arrived to the board's waiting read frames.
void DrainIncoming(Board& reader);

// Moves what is due across the cable by `now`. Time is not saved up while the path is full,
// idle, stalled or without a clock. A frame that gets all its words leaves its board's queue and
// sets the board's framesFinished.
void Advance(PathEnds& path, Timing timing, SimClock::time_point now);

// When `words` more words will have crossed if nothing else changes; none when they cannot all
// cross at the present clock (then something else must change first) or under ideal timing.
std::optional<SimClock::time_point> WhenCrossed(const PathEnds& path, Timing timing,
                                                std::uint64_t words);

// Words the frames in the queue still wait for, up to and including `last` (all when null).
std::uint64_t WordsAwaited(const std::deque<Transfer*>& queue, const Transfer* last = nullptr);

}  // namespace station::sim
