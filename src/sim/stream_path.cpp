/*
 * Simulates a stream as words moving through queues, with the time supplied by the caller. Advance
 * tops up the writer's FIFO, works out from the elapsed time, the words at hand and the reader's
 * space how many may cross, and lets Cross move them through Deliver into frames or the reader's
 * FIFO. WhenCrossed applies the same limits to predict a wake-up time from pacing.last and
 * pacing.carry, which Advance updates, so its answer fits the state that the latest Advance left.
 */
#include "sim/stream_path.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace station::sim {
namespace {

void Finish(Board& board, std::deque<Transfer*>& queue) {
  queue.pop_front();
  board.framesFinished = true;
}

// Moves words from the oldest write frames into the writer's FIFO, as far as it has room.
void FeedOutgoing(Board& writer, std::uint64_t capacity) {
  while (!writer.writes.empty() && writer.outgoing.size() < capacity) {
    Transfer& frame = *writer.writes.front();
    const std::uint64_t room = capacity - writer.outgoing.size();
    const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(room, frame.Remaining()));
    writer.outgoing.insert(writer.outgoing.end(), frame.data + frame.done,
                           frame.data + frame.done + count);
    frame.done += count;
    if (frame.Remaining() == 0) Finish(writer, writer.writes);
  }
}

// Hands `count` words that have just crossed to the reader: straight into its waiting frames
// while nothing older waits in its FIFO, the rest into the FIFO.
void Deliver(Board& reader, std::deque<std::uint16_t>::const_iterator words, std::uint64_t count,
             const StreamWordMap& map) {
  const auto mapped = [&map](std::uint16_t word) { return map.Apply(word); };
  while (count > 0 && reader.incoming.empty() && !reader.reads.empty()) {
    Transfer& frame = *reader.reads.front();
    const auto take = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, frame.Remaining()));
    std::transform(words, words + take, frame.data + frame.done, mapped);
    words += take;
    count -= take;
    frame.done += take;
    if (frame.Remaining() == 0) Finish(reader, reader.reads);
  }
  // There is no capacity check here: Advance has already limited the count with Space.
  for (; count > 0; --count, ++words) reader.incoming.push_back(map.Apply(*words));
}

// Words still in write frames count too, since Cross refills the FIFO as it empties. With no FIFO
// capacity they could not get through, so they are left out.
std::uint64_t Available(const PathEnds& path) {
  const Board& writer = *path.writer;
  const std::uint64_t queued = path.writerCapacity > 0 ? WordsAwaited(writer.writes) : 0;
  return writer.outgoing.size() + queued;
}

std::uint64_t Space(const PathEnds& path) {
  if (path.reader == nullptr) return std::numeric_limits<std::uint64_t>::max();
  const Board& reader = *path.reader;
  const std::uint64_t held = reader.incoming.size();
  const std::uint64_t free = path.readerCapacity > held ? path.readerCapacity - held : 0;
  // Waiting reads add room only while the FIFO is empty, as Deliver fills frames directly only
  // then. With 100 words free and frames awaiting 50, 150 may cross.
  return free + (held == 0 ? WordsAwaited(reader.reads) : 0);
}

bool Flowing(const PathEnds& path) {
  return path.clockHz > 0 && !path.writerStalled && !path.readerStalled;
}

// Works in chunks because the FIFO may hold only part of a long run: with a capacity of 512 and
// 1300 words to move from long frames, 512, 512 and 276 cross. The last refill lets write frames
// finish as soon as there is room.
void Cross(PathEnds& path, std::uint64_t count) {
  Board& writer = *path.writer;
  while (count > 0) {
    FeedOutgoing(writer, path.writerCapacity);
    if (writer.outgoing.empty()) return;
    const auto chunk = std::min<std::uint64_t>(count, writer.outgoing.size());
    if (path.reader != nullptr) Deliver(*path.reader, writer.outgoing.cbegin(), chunk, path.map);
    writer.outgoing.erase(writer.outgoing.begin(), writer.outgoing.begin() + chunk);
    count -= chunk;
  }
  FeedOutgoing(writer, path.writerCapacity);
}

}  // namespace

std::uint64_t WordsAwaited(const std::deque<Transfer*>& queue, const Transfer* last) {
  std::uint64_t words = 0;
  for (const Transfer* frame : queue) {
    words += frame->Remaining();
    if (frame == last) break;
  }
  return words;
}

void DrainIncoming(Board& reader) {
  while (!reader.incoming.empty() && !reader.reads.empty()) {
    Transfer& frame = *reader.reads.front();
    const auto count = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(reader.incoming.size(), frame.Remaining()));
    std::copy_n(reader.incoming.begin(), count, frame.data + frame.done);
    reader.incoming.erase(reader.incoming.begin(), reader.incoming.begin() + count);
    frame.done += count;
    if (frame.Remaining() == 0) Finish(reader, reader.reads);
  }
}

void Advance(PathEnds& path, Timing timing, SimClock::time_point now) {
  Board& writer = *path.writer;
  const double elapsed = std::chrono::duration<double>(now - writer.pacing.last).count();
  // Updated before the early return, so time spent stalled or without a clock is not credited
  // later.
  writer.pacing.last = now;
  if (!path.writerStalled) FeedOutgoing(writer, path.writerCapacity);
  if (!Flowing(path)) {
    writer.pacing.carry = 0;
    return;
  }
  const std::uint64_t movable = std::min(Available(path), Space(path));
  std::uint64_t count = movable;
  if (timing == Timing::Realistic) {
    // At 1000 Hz, 2.5 ms make 2.5 words due: 2 cross and 0.5 is carried, so another 0.5 ms brings
    // the next.
    const double due = path.clockHz * std::max(elapsed, 0.0) + writer.pacing.carry;
    const double whole = std::floor(due);
    // Compared as doubles before the cast, since a huge value would not fit the integer type.
    if (whole <= static_cast<double>(movable)) {
      count = static_cast<std::uint64_t>(whole);
      writer.pacing.carry = due - whole;
    } else {
      writer.pacing.carry = 0;  // the path ran empty or full: the rest of the time is lost
    }
  }
  Cross(path, count);
}

std::optional<SimClock::time_point> WhenCrossed(const PathEnds& path, Timing timing,
                                                std::uint64_t words) {
  if (timing != Timing::Realistic || !Flowing(path) || words == 0) return std::nullopt;
  // Asking for 100 words with room for 40 gives the deadline for those 40. Ten words at 1000 Hz
  // with 0.5 carried are due 9.5 ms after pacing.last.
  const std::uint64_t count = std::min({words, Available(path), Space(path)});
  if (count == 0) return std::nullopt;
  // Capped so that a crawling clock still gives a representable deadline; the waiter looks again.
  const double seconds = std::min(
      std::max(static_cast<double>(count) - path.writer->pacing.carry, 0.0) / path.clockHz, 3600.0);
  // A nanosecond over, so that the words are surely due when the waiter wakes.
  const auto wait =
      std::chrono::nanoseconds(static_cast<std::int64_t>(std::ceil(seconds * 1e9)) + 1);
  return path.writer->pacing.last + wait;
}

}  // namespace station::sim
