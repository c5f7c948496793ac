// The stream paths of the bench, and the frames that wait on them.
#include <algorithm>

#include "sim/bench.h"
#include "sim/bench_wait.h"

namespace station::sim {

// Describes the path out of one board. It is empty only when the writer is absent; with no cable
// or no partner present, `reader` is left unset.
std::optional<PathEnds> Bench::PathFrom(DeviceIndex writerIndex) {
  Board* writer = Present(writerIndex);
  if (writer == nullptr) return std::nullopt;
  const auto fifoWords = [this](DeviceIndex index, const Board& board) -> std::uint64_t {
    // Capacities are in 16-bit words, so the byte figure is halved.
    return faults_.FifoBytes(index).value_or(DefaultFifoBytes(board.identity.productId)) / 2;
  };
  PathEnds path;
  path.writer = writer;
  path.writerCapacity = fifoWords(writerIndex, *writer);
  path.writerStalled = faults_.Stalled(writerIndex);
  path.clockHz = writer->writeClockHz;
  const auto partner = PartnerOf(writerIndex);
  if (Board* reader = partner ? Present(*partner) : nullptr; reader != nullptr) {
    path.reader = reader;
    path.readerCapacity = fifoWords(*partner, *reader) + kEndpointBufferBytes / 2;
    path.readerStalled = faults_.Stalled(*partner);
    // The writer's clock wins when it is above zero; otherwise the reader's read clock paces the
    // path.
    if (path.clockHz <= 0) path.clockHz = reader->readClockHz;
    path.map = StreamWordMap(*EndOf(writerIndex), faults_.CableWiring(), faults_.StuckWires(),
                             faults_.StuckInputs(*partner));
  }
  return path;
}

// Only frames that have finished are woken: the others sleep to deadlines of their own, or wait
// for a change that notifies every waiter (a new frame, a clock, a fault, a cleared FIFO).
void Bench::AdvanceAll(SimClock::time_point now) {
  // Draining comes before the paths advance, so that they see what is left in each board's
  // incoming queue.
  for (DeviceIndex index = 0; IsBoardIndex(index); ++index) {
    Board* board = Present(index);
    if (board != nullptr && !faults_.Stalled(index)) DrainIncoming(*board);
  }
  for (DeviceIndex index = 0; IsBoardIndex(index); ++index) {
    if (auto path = PathFrom(index)) Advance(*path, timing_, now);
  }
  for (DeviceIndex index = 0; IsBoardIndex(index); ++index) {
    Board* board = Present(index);
    // The flag is cleared as it is acted on, so one finish wakes the slot once.
    if (board == nullptr || !board->framesFinished) continue;
    board->framesFinished = false;
    slots_[index].changed.notify_all();
  }
}

// Called with the lock held and returns with it held, though waiting releases it. The board's
// queue keeps a pointer to the caller's frame, so the frame must be off the queue before this
// returns.
ResultCode Bench::RunFrame(std::unique_lock<std::mutex>& lock, DeviceIndex index, Transfer& frame,
                           StreamMode mode) {
  if (frame.words == 0) return kSuccess;
  const bool reading = mode == StreamMode::Read;
  const auto start = SimClock::now();
  const auto timeout = start + readTimeout_;
  // Use this reference only before the first wait; the board can be removed during one. The slot
  // outlives its board.
  Board& board = *Present(index);
  (reading ? board.reads : board.writes).push_back(&frame);
  AdvanceAll(start);
  NotifyWaiters();  // a new source or sink changes when other frames' words come

  Slot& slot = slots_[index];
  if (!frame.Finished()) ++slot.blocked;
  // Remembered because the frame may finish during the loop, and the decrement must match the
  // increment above.
  const bool waited = !frame.Finished();
  // The loop relies on an aborted frame counting as finished, since WhenDone dereferences the
  // board, which may be gone by then.
  while (!frame.Finished()) {
    if (reading && SimClock::now() >= timeout) break;
    auto wake = WhenDone(index, frame, mode);
    // Reads have a time limit, writes do not: a read whose words are due after 1.4 s with a
    // timeout of 1 s wakes at 1 s.
    if (reading) wake = wake ? std::min(*wake, timeout) : timeout;
    if (wake) {
      WaitUntil(slot.changed, lock, *wake);
    } else {
      slot.changed.wait(lock);
    }
    // Waking proves nothing by itself, so the streams are advanced and the frame tested again.
    AdvanceAll(SimClock::now());
  }
  if (waited) --slot.blocked;
  if (!frame.Finished()) Withdraw(index, frame);
  return frame.abortedWith.value_or(kSuccess);
}

std::optional<SimClock::time_point> Bench::WhenDone(DeviceIndex index, const Transfer& frame,
                                                    StreamMode mode) {
  // Without a time to give, the frame sleeps until it is notified, or until its timeout if it is a
  // read.
  if (timing_ != Timing::Realistic) return std::nullopt;
  const Board& board = *Present(index);
  if (mode == StreamMode::Read) {
    const auto partner = PartnerOf(index);
    const auto path = partner ? PathFrom(*partner) : std::nullopt;
    if (!path) return std::nullopt;
    return WhenCrossed(*path, timing_, WordsAwaited(board.reads, &frame));
  }
  const auto path = PathFrom(index);
  const std::uint64_t queued = board.outgoing.size() + WordsAwaited(board.writes, &frame);
  if (queued <= path->writerCapacity) return std::nullopt;
  // A write is done once its words fit in the writer's FIFO, not once they have crossed. With 3000
  // words outgoing, 2000 awaited and room for 4096, 904 must cross first.
  return WhenCrossed(*path, timing_, queued - path->writerCapacity);
}

// A frame that gave up waiting leaves its board's queue; an aborted one was taken off already.
void Bench::Withdraw(DeviceIndex index, const Transfer& frame) {
  Board* board = Present(index);
  if (board == nullptr) return;
  std::erase(board->reads, &frame);
  std::erase(board->writes, &frame);
}

// The code is stored before the queues are cleared, as the queues hold the only pointers to the
// frames here. RunFrame then returns it.
void Bench::AbortFrames(DeviceIndex index, ResultCode code) {
  Board* board = Present(index);
  if (board == nullptr) return;
  for (Transfer* frame : board->reads) frame->abortedWith = code;
  for (Transfer* frame : board->writes) frame->abortedWith = code;
  board->reads.clear();
  board->writes.clear();
  slots_[index].changed.notify_all();
}

// Every path the board is on, in either direction.
void Bench::EmptyPaths(DeviceIndex index) {
  for (const auto end : {std::optional<DeviceIndex>(index), PartnerOf(index)}) {
    Board* board = end ? Present(*end) : nullptr;
    if (board == nullptr) continue;
    // Words lie queued at both ends, so both boards are emptied; their reads and writes stay
    // queued.
    board->outgoing.clear();
    board->incoming.clear();
    board->pacing.carry = 0;
  }
}

void Bench::NotifyWaiters() {
  for (Slot& slot : slots_) {
    // `blocked` changes only under the lock, so no waiting frame is passed over.
    if (slot.blocked > 0) slot.changed.notify_all();
  }
}

}  // namespace station::sim
