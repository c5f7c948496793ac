// Stream words from one board's write frames to the other's read frames, under ideal timing.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "bench_test_support.h"

namespace station::sim::testing {
namespace {

using namespace std::chrono_literals;

// Only tests whose point is a read coming back short wait for this.
constexpr auto kShortTimeout = 20ms;
// Words are 16 bits, so a frame is 16384 bytes.
constexpr std::size_t kFrameWords = 8192;
// Four frames, 65536 bytes: more than the path between the boards can hold at once, so writing and
// reading must overlap.
constexpr std::size_t kStreamWords = 32768;

// Which board writes and which reads; the name ends up in the test's name.
struct Direction {
  std::string name;
  DeviceIndex writer;
  DeviceIndex reader;
  friend void PrintTo(const Direction& c, std::ostream* out) { *out << c.name; }
};

class StreamCrossing : public ::testing::TestWithParam<Direction> {};

// The writer needs its own thread. With 8 KiB FIFOs the path holds 19968 bytes, so a second
// 16384-byte frame cannot fit until the reader has taken some of the first.
TEST_P(StreamCrossing, ThirtyTwoThousandWordsArriveIntactAndInOrder) {
  const Direction& d = GetParam();
  Bench bench(IdealPair());
  OpenStreams(bench, d.writer, d.reader);
  const std::vector<std::uint16_t> sent = Pattern(kStreamWords);

  // Captures by reference, so bench, sent and d must outlive the thread; the join below sees to
  // that.
  std::thread writer([&] {
    for (std::size_t at = 0; at < kStreamWords; at += kFrameWords) {
      // A copy of one slice, which leaves sent untouched for the comparison at the end. The last
      // slice ends exactly at the end of sent because the stream is a whole number of frames.
      std::vector<std::uint16_t> frame(sent.begin() + at, sent.begin() + at + kFrameWords);
      const FrameOutcome outcome = Frame(bench, d.writer, frame);
      EXPECT_EQ(outcome.code, kSuccess);
      EXPECT_EQ(outcome.bytes, kFrameWords * 2);
    }
  });
  std::vector<std::uint16_t> received;
  for (std::size_t at = 0; at < kStreamWords; at += kFrameWords) {
    std::vector<std::uint16_t> frame(kFrameWords);
    const FrameOutcome outcome = Frame(bench, d.reader, frame);
    // EXPECT, not ASSERT: leaving the test here would destroy a thread that has not been joined,
    // which ends the whole program.
    EXPECT_EQ(outcome.code, kSuccess);
    EXPECT_EQ(outcome.bytes, kFrameWords * 2);
    received.insert(received.end(), frame.begin(), frame.end());
  }
  writer.join();

  EXPECT_EQ(received, sent);
}

INSTANTIATE_TEST_SUITE_P(BothWays, StreamCrossing,
                         ::testing::Values(Direction{"ReferenceToUut", kRef, kUut},
                                           Direction{"UutToReference", kUut, kRef}),
                         [](const auto& info) { return info.param.name; });

TEST(StreamTest, AWaitingReadFrameReturnsOnceItsWordsHaveArrived) {
  Bench bench(IdealPair());
  OpenStreams(bench, kRef, kUut);
  FrameThread reader(bench, kUut, std::vector<std::uint16_t>(64));
  // The read must already be waiting when the words are sent. Otherwise they could arrive first,
  // and the test would pass without any waiting.
  WaitUntilBlocked(bench, kUut);

  std::vector<std::uint16_t> sent = Pattern(64);
  ASSERT_EQ(Frame(bench, kRef, sent).code, kSuccess);
  // Joining first means the frame's words are complete before they are read below.
  const FrameOutcome outcome = reader.Join();

  EXPECT_EQ(outcome.code, kSuccess);
  EXPECT_EQ(outcome.bytes, 128u);
  EXPECT_EQ(reader.Words(), sent);
}

// A timeout is not an error: the code is success, and only the byte count tells that nothing came.
TEST(StreamTest, AReadFrameTimesOutEmptyWhenNothingComes) {
  Bench bench(IdealPair(), kShortTimeout);
  OpenStreams(bench, kRef, kUut);
  std::vector<std::uint16_t> frame(64);

  const FrameOutcome outcome = Frame(bench, kUut, frame);

  EXPECT_EQ(outcome.code, kSuccess);
  EXPECT_EQ(outcome.bytes, 0u);
}

// Ten words are sent to a frame of 64, so the read ends at the timeout with 10 x 2 = 20 bytes.
TEST(StreamTest, AReadFrameTimesOutWithWhatHasArrived) {
  Bench bench(IdealPair(), kShortTimeout);
  OpenStreams(bench, kRef, kUut);
  std::vector<std::uint16_t> sent = Pattern(10);
  ASSERT_EQ(Frame(bench, kRef, sent).code, kSuccess);
  std::vector<std::uint16_t> frame(64);

  const FrameOutcome outcome = Frame(bench, kUut, frame);

  EXPECT_EQ(outcome.code, kSuccess);
  EXPECT_EQ(outcome.bytes, 20u);
  // Compares the first ten words only; nothing is claimed about the rest of the frame.
  EXPECT_TRUE(std::equal(sent.begin(), sent.end(), frame.begin()));
}

// Covers both ways of not being open: never opened, and opened but closed again.
TEST(StreamTest, AFrameOnAStreamThatIsNotOpenFailsAtOnce) {
  Bench bench(IdealPair());
  std::vector<std::uint16_t> frame(16);
  EXPECT_EQ(Frame(bench, kRef, frame).code, kResultInvalidFunction);

  ASSERT_EQ(bench.DIO_StreamOpen(kRef, kStreamOpenRead), kSuccess);
  ASSERT_EQ(bench.DIO_StreamClose(kRef), kSuccess);
  const FrameOutcome outcome = Frame(bench, kRef, frame);

  EXPECT_EQ(outcome.code, kResultInvalidFunction);
  EXPECT_EQ(outcome.bytes, 0u);
}

// The path holds the writer's FIFO, the reader's FIFO and 3584 bytes of endpoint buffers.
struct CapacityCase {
  std::string name;
  // The writer's product id decides the size of its FIFO unless a fault sets another.
  std::uint32_t writerProductId;
  std::vector<Fault> faults;
  // Whole 512-byte frames taken before the writer blocks: the bytes that the path holds, divided
  // by 512.
  int framesAccepted;
  friend void PrintTo(const CapacityCase& c, std::ostream* out) { *out << c.name; }
};

class PathCapacity : public ::testing::TestWithParam<CapacityCase> {};

// The reader's stream stays closed, so nothing drains the path, and the writer sends until a frame
// no longer fits.
TEST_P(PathCapacity, TheWriterBlocksOnceThePathIsFull) {
  const CapacityCase& c = GetParam();
  Bench bench(IdealPair(c.writerProductId, c.faults));
  OpenStreams(bench, kUut, kRef, /*openReader=*/false);
  // Atomic because this thread reads it while the writer is still running. The last outcome needs
  // no such care, as it is read only after the join.
  std::atomic<int> accepted = 0;
  FrameOutcome last;
  // Runs until a frame fails, which happens when the stream is closed below.
  std::thread writer([&] {
    for (;;) {
      std::vector<std::uint16_t> frame = Pattern(256);
      last = Frame(bench, kUut, frame);
      if (last.code != kSuccess) return;
      ++accepted;
    }
  });
  // Once the writer is blocked the count stands still, since each accepted frame is counted before
  // the next is tried.
  WaitUntilBlocked(bench, kUut);
  const int acceptedWhenBlocked = accepted;
  // Closing the stream aborts the blocked frame, which lets the writer's loop end and the join
  // return.
  ASSERT_EQ(bench.DIO_StreamClose(kUut), kSuccess);
  writer.join();

  EXPECT_EQ(acceptedWhenBlocked, c.framesAccepted);
  EXPECT_EQ(last.code, kResultOperationAborted);
  EXPECT_EQ(last.bytes, 0u);
}

// Two 8 KiB FIFOs give 8192 + 8192 + 3584 = 19968 bytes, or 39 frames. A 16384-byte FIFO on the
// writer gives 28160 bytes, or 55; one of 32768 on the reader gives 44544, or 87. The 279 frames
// of the big FIFO come from 131072 + 8192 + 3584 bytes.
INSTANTIATE_TEST_SUITE_P(
    ReaderStreamClosed, PathCapacity,
    ::testing::Values(
        CapacityCase{"TwoEightKilobyteFifos", 0x6A43, {}, 39},
        CapacityCase{"BigFifoOnTheWriter", 0x6A40, {}, 279},
        CapacityCase{"WriterFifoOfSixteenKilobytes", 0x6A43, {FifoBytesFault(kUut, 16384)}, 55},
        CapacityCase{"ReaderFifoOfThirtyTwoKilobytes", 0x6A43, {FifoBytesFault(kRef, 32768)}, 87}),
    [](const auto& info) { return info.param.name; });

// The writer's write clock moves the words, else the reader's read clock; with neither, none.
struct ClockCase {
  std::string name;
  // Zero, here or for the read clock, means that the clock does not run.
  double writeClockHz;
  double readClockHz;
  bool moves;
  friend void PrintTo(const ClockCase& c, std::ostream* out) { *out << c.name; }
};

class ClockRule : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockRule, WordsCrossOnlyWithAClock) {
  const ClockCase& c = GetParam();
  Bench bench(IdealPair(), kShortTimeout);
  OpenStreams(bench, kRef, kUut, true, c.writeClockHz, c.readClockHz);
  std::vector<std::uint16_t> sent = Pattern(16);
  ASSERT_EQ(Frame(bench, kRef, sent).code, kSuccess);  // the writer's FIFO takes them either way
  std::vector<std::uint16_t> frame(16);

  // Without a clock the read runs into the short timeout and returns no bytes; otherwise all 16
  // words, 32 bytes, arrive.
  EXPECT_EQ(Frame(bench, kUut, frame).bytes, c.moves ? 32u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Clocks, ClockRule,
                         ::testing::Values(ClockCase{"WritersWriteClock", kOneMegahertz, 0, true},
                                           ClockCase{"ReadersReadClock", 0, kOneMegahertz, true},
                                           ClockCase{"BothClocks", kOneMegahertz, 1000, true},
                                           ClockCase{"NoClock", 0, 0, false}),
                         [](const auto& info) { return info.param.name; });

// Words written without a clock are kept, not dropped. Starting only the reader's read clock is
// enough to bring them across.
TEST(StreamTest, WordsHeldForWantOfAClockMoveWhenOneStarts) {
  Bench bench(IdealPair(), kShortTimeout);
  OpenStreams(bench, kRef, kUut, true, 0, 0);
  std::vector<std::uint16_t> sent = Pattern(16);
  ASSERT_EQ(Frame(bench, kRef, sent).code, kSuccess);

  // The call takes its two rates by pointer, read clock first, so both need a variable.
  double read = kOneMegahertz;
  double none = 0;
  ASSERT_EQ(bench.DIO_StreamSetClocks(kUut, &read, &none), kSuccess);
  std::vector<std::uint16_t> frame(16);

  EXPECT_EQ(Frame(bench, kUut, frame).bytes, 32u);
  EXPECT_EQ(frame, sent);
}

// What the path holds before the reader opens its stream.
struct PathCase {
  std::string name;
  // Runs after the words are written and before the reader opens its stream. It must leave that
  // stream closed, as the test opens it next.
  std::function<void(Bench&)> meanwhile;
  bool wordsRemain;
  friend void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }
};

class PathContents : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathContents, OnlyClearingAndUnpluggingEmptyThePath) {
  const PathCase& c = GetParam();
  Bench bench(IdealPair(), kShortTimeout);
  // With the reader's stream closed the words stay in the path, where the action can affect them.
  OpenStreams(bench, kRef, kUut, /*openReader=*/false);
  std::vector<std::uint16_t> sent = Pattern(16);
  ASSERT_EQ(Frame(bench, kRef, sent).code, kSuccess);

  // If the action empties the path, the read below waits out the short timeout and returns 0
  // bytes.
  c.meanwhile(bench);
  ASSERT_EQ(bench.DIO_StreamOpen(kUut, kStreamOpenRead), kSuccess);
  std::vector<std::uint16_t> frame(16);
  const FrameOutcome outcome = Frame(bench, kUut, frame);

  EXPECT_EQ(outcome.bytes, c.wordsRemain ? 32u : 0u);
  if (c.wordsRemain) {
    EXPECT_EQ(frame, sent);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Actions, PathContents,
    ::testing::Values(
        PathCase{"NothingHappens", [](Bench&) {}, true},
        PathCase{"StreamsOpenedAndClosed",
                 [](Bench& bench) {
                   // Neither closing the writer's stream nor opening and closing the reader's, nor
                   // closing its device, loses a word so long as nothing reads.
                   EXPECT_EQ(bench.DIO_StreamClose(kRef), kSuccess);
                   EXPECT_EQ(bench.DIO_StreamOpen(kUut, kStreamOpenRead), kSuccess);
                   EXPECT_EQ(bench.DIO_StreamClose(kUut), kSuccess);
                   EXPECT_EQ(bench.TERVEX_CloseDevice(kUut), kSuccess);
                 },
                 true},
        PathCase{"WriterFifoClearedSoft",
                 [](Bench& bench) { EXPECT_EQ(bench.TERVEX_ClearFIFO(kRef, 1), kSuccess); }, false},
        PathCase{"ReaderFifoClearedHard",
                 [](Bench& bench) { EXPECT_EQ(bench.TERVEX_ClearFIFO(kUut, 0), kSuccess); }, false},
        PathCase{"WriterUnpluggedAndPluggedBack",
                 [](Bench& bench) {
                   // Plugging the same board back in does not bring the words back, even though
                   // the reader was never unplugged.
                   bench.Unplug(kRef);
                   bench.Plug(BoardSpec{kRef, kReferenceProductId, {}});
                 },
                 false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace station::sim::testing
