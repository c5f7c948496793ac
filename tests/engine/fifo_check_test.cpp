// The FIFO size check on the simulated bench. The path counts as full once the writer has sat in
// one frame across 50 of the clock's 1 ms sleeps; here each lasts 2 ms of real time, and the
// tests run on their own so that a loaded machine stretches them less.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <ostream>

#include <clocale>

#include "bench_station.h"
#include "engine/fifo_check.h"
#include "engine/fifo_write_thread.h"

namespace station::testing {
namespace {

using sim::FaultType;
using Lines = std::vector<std::string>;

constexpr auto kReadTimeout = std::chrono::milliseconds(50);
constexpr auto kSlowSleep = std::chrono::milliseconds(2);

TEST(FifoCheck, GeneralNumberFormat) {
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(FormatGeneral(8.5), "8.5");
  EXPECT_EQ(FormatGeneral(-11.5), "-11.5");
  EXPECT_EQ(FormatGeneral(3.5), "3.5");
  EXPECT_EQ(FormatGeneral(8.0), "8");
  EXPECT_EQ(FormatGeneral(128.0), "128");
}

constexpr const char* kNotCompared = "FIFO sizes not compared: the measurement failed.";

Lines Warning(const std::string& measured, const std::string& expected) {
  return {
      "Checking FIFO sizes...",
      "Warning:",
      "FIFO size mismatch detected!",
      "Reference board FIFO: 8kB",
      "Bytes assumed held in other EP buffers: 3.5kB",
      "Board under test FIFO: " + measured + "kB measured, expected " + expected + "kB from PID.",
      "Board under test may need to be re-PidForged!"};
}

struct FifoCase {
  const char* name;
  std::uint32_t uutProductId;
  std::vector<sim::Fault> faults;
  Lines check;       // the check's own lines
  Lines afterClick;  // what the writer queued, arriving once the click has returned
  long readBackFrames;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FifoCase& value, std::ostream* os) {
  *os << value.name;
}

class FifoCheckTest : public ::testing::TestWithParam<FifoCase> {};

// After a passing sequence: the check's lines stand between the run's last two empty lines, and
// whatever it finds, "Overall: " keeps the sequence's verdict.
TEST_P(FifoCheckTest, MeasuresTheUutFifo) {
  BenchStation bench(IdealBench(GetParam().uutProductId, GetParam().faults), kReadTimeout,
                     kSlowSleep);
  bench.console.checkDioConfig = true;  // a run that tests something, and is quick
  bench.console.checkFifoSize = true;
  bench.Click();

  Lines expected{"Overall: PASS", "", "Basic Config: ", "", "", "Fast DIO: no test listed", ""};
  expected.insert(expected.end(), GetParam().check.begin(), GetParam().check.end());
  expected.push_back("");
  EXPECT_EQ(bench.Lines(), expected);
  EXPECT_EQ(bench.console.banners.back(), kPass);

  // The reader's stream is opened and closed before the writer's opens.
  Lines opens;
  for (const auto& call : bench.library->Calls()) {
    if (call.rfind("DIO_StreamOpen", 0) == 0 || call.rfind("DIO_StreamClose", 0) == 0) {
      opens.push_back(call);
    }
  }
  const Lines checkOpens(opens.end() - 6, opens.end());
  EXPECT_EQ(checkOpens,
            (Lines{"DIO_StreamOpen/read(0)", "DIO_StreamClose(0)", "DIO_StreamOpen/write(1)",
                   "DIO_StreamOpen/read(0)", "DIO_StreamClose(0)", "DIO_StreamClose(1)"}));
  const auto clocks = bench.library->ClockCalls();
  ASSERT_EQ(clocks.size(), 2u);
  EXPECT_EQ(clocks[0].board, kUut);
  EXPECT_EQ(clocks[0].write, 2000000.0);
  EXPECT_TRUE(clocks[0].sameVariable);
  EXPECT_EQ(clocks[1].board, kRef);
  EXPECT_EQ(clocks[1].read, 0.0);
  EXPECT_TRUE(clocks[1].sameVariable);
  if (GetParam().readBackFrames > 0) {
    EXPECT_EQ(bench.library->CountCalls("DIO_StreamFrame(0)"), GetParam().readBackFrames);
  }

  const std::size_t before = bench.Lines().size();
  bench.ReturnToEventLoop();
  const Lines after = bench.Lines();
  EXPECT_EQ(Lines(after.begin() + static_cast<long>(before), after.end()), GetParam().afterClick);
}

using sim::FifoBytesFault;

INSTANTIATE_TEST_SUITE_P(
    Cases, FifoCheckTest,
    ::testing::Values(
        // 8192 + 8192 + 3584 bytes: 39 frames.
        FifoCase{
            "EightAndEight", 0x6A43, {}, {"Checking FIFO sizes...", "FIFO sizes match."}, {}, 0},
        // 131072 + 8192 + 3584 bytes: 279 frames.
        FifoCase{"Pid6A40", 0x6A40, {}, {"Checking FIFO sizes...", "FIFO sizes match."}, {}, 0},
        // 40 frames where 39 were promised.
        FifoCase{"FortyFrames", 0x6A43, {FifoBytesFault(kUut, 8704)}, Warning("8.5", "8"), {}, 0},
        // Nothing accepted: one frame read back, no size claimed, and the writer's line after
        // the click.
        FifoCase{"WriterFailsAtOnce",
                 0x6A43,
                 {sim::CallErrorFault(kUut, "DIO_StreamFrame", 1617)},
                 {"Checking FIFO sizes...", kNotCompared},
                 {"Error 1617 writing frame to board under test."},
                 1},
        // No clock: the writer's FIFO fills, nothing crosses, and the first empty read frame
        // ends the read-back. Closing the streams ends the writer's blocked frame.
        FifoCase{
            "PathThatDoesNotDrain",
            0x6A43,
            {sim::CallErrorFault(kUut, "DIO_StreamSetClocks", 5)},
            {"Error 5 setting clocks on board under test.", "Checking FIFO sizes...", kNotCompared},
            {"Error 995 writing frame to board under test."},
            1}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailedCallCase {
  const char* name;
  sim::Fault fault;  // counts the sequence's calls too: one open and one close on each board
  const char* line;
};

void PrintTo(const FailedCallCase& value, std::ostream* os) {
  *os << value.name;
}

class FifoCheckFailedCallTest : public ::testing::TestWithParam<FailedCallCase> {};

// Any call the measurement rests on that fails is reported, and no size is claimed either way;
// the run's verdict stays the sequence's.
TEST_P(FifoCheckFailedCallTest, ReportsTheCallAndClaimsNoSize) {
  BenchStation bench(IdealBench(0x6A43, {GetParam().fault}), kReadTimeout, kSlowSleep);
  bench.console.checkDioConfig = true;
  bench.console.checkFifoSize = true;
  bench.Click();
  const Lines lines = bench.Lines();
  EXPECT_EQ(lines.front(), "Overall: PASS");
  EXPECT_TRUE(bench.HasLine(GetParam().line));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], kNotCompared);
  EXPECT_FALSE(bench.HasLine("FIFO sizes match."));
  EXPECT_FALSE(bench.HasLine("Warning:"));
  EXPECT_EQ(bench.console.banners.back(), kPass);
  bench.ReturnToEventLoop();
}

INSTANTIATE_TEST_SUITE_P(
    Calls, FifoCheckFailedCallTest,
    ::testing::Values(
        FailedCallCase{"WriterClock", sim::CallErrorFault(kUut, "DIO_StreamSetClocks", 31),
                       "Error 31 setting clocks on board under test."},
        FailedCallCase{"ReaderClock", sim::CallErrorFault(kRef, "DIO_StreamSetClocks", 31),
                       "Error 31 setting clocks on REFERENCE board."},
        FailedCallCase{"ReaderOpen", sim::CallErrorFault(kRef, "DIO_StreamOpen", 31, 2),
                       "Error 31 while opening stream on REFERENCE board."},
        FailedCallCase{"WriterOpen", sim::CallErrorFault(kUut, "DIO_StreamOpen", 31, 2),
                       "Error 31 while opening stream on board under test."},
        FailedCallCase{"ReaderReopen", sim::CallErrorFault(kRef, "DIO_StreamOpen", 31, 3),
                       "Error 31 while opening stream on REFERENCE board."},
        FailedCallCase{"ReaderClose", sim::CallErrorFault(kRef, "DIO_StreamClose", 31, 2),
                       "Error 31 closing stream on REFERENCE board."},
        FailedCallCase{"WriterClose", sim::CallErrorFault(kUut, "DIO_StreamClose", 31, 2),
                       "Error 31 closing stream on board under test."},
        FailedCallCase{"ReadBackFrame", sim::CallErrorFault(kRef, "DIO_StreamFrame", 31),
                       "Error 31 reading frame from REFERENCE board."},
        // The first question is the run's own, as it starts; the second is the FIFO check's.
        FailedCallCase{"ReferenceProductId", sim::CallErrorFault(kRef, "QueryDeviceInfo", 31, 2),
                       "Error 31 while querying device info on REFERENCE board."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FifoCheck, RunsAfterAnAbortedSequenceWithoutChangingTheVerdict) {
  BenchStation bench(IdealBench(0x6A43, {sim::CallErrorFault(kRef, "DIO_ConfigureEx", 5)}),
                     kReadTimeout, kSlowSleep);
  bench.console.checkDioConfig = true;
  bench.console.checkFifoSize = true;
  bench.Click();
  EXPECT_EQ(
      bench.Lines(),
      (Lines{"Overall: FAIL", "", "Basic Config: FAIL",
             "Error 5 while configuring DIO (OutMask=8, TriMask=FF) on REFERENCE board.",
             "This isn't going to work.", "", "Checking FIFO sizes...", "FIFO sizes match.", ""}));
  EXPECT_EQ(bench.console.banners.back(), kFail);
}

// A UUT that cannot write reads, and the reference board writes.
TEST(FifoCheck, UutThatCannotWriteIsTheReader) {
  BenchStation bench(IdealBench(0x6A41), kReadTimeout, kSlowSleep);
  bench.console.checkDioConfig = true;
  bench.console.checkFifoSize = true;
  bench.Click();
  EXPECT_TRUE(bench.HasLine("FIFO sizes match."));
  const auto clocks = bench.library->ClockCalls();
  ASSERT_EQ(clocks.size(), 2u);
  EXPECT_EQ(clocks[0].board, kRef);
  EXPECT_EQ(clocks[1].board, kUut);
}

// Words still on the way from the UUT to the reference board: what a later run's reader would get.
std::uint32_t WordsLeftInPath(sim::Bench& bench) {
  EXPECT_EQ(bench.DIO_StreamOpen(kRef, kStreamOpenRead), kSuccess);
  std::vector<std::uint16_t> frame(FifoFrameWords, 0xFFFF);
  std::uint32_t bytes = 0;
  EXPECT_EQ(bench.DIO_StreamFrame(kRef, FifoFrameWords, frame.data(), &bytes), kSuccess);
  EXPECT_EQ(bench.DIO_StreamClose(kRef), kSuccess);
  return bytes / 2;
}

using FramePhase = ObservedLibrary::FramePhase;

// Holds one of the writer's frames until the check has slept a number of times more, as a busy PC
// holds a thread that is only waiting for the processor. A real-time bound keeps a check that
// never sleeps again from hanging the test; it then fails on what the check measured.
class WriterHold {
 public:
  WriterHold(BenchStation& bench, FramePhase phase, int frame, int sleeps)
      : phase_(phase), frame_(frame), sleeps_(sleeps) {
    bench.clock.onSleep = [this] {
      std::lock_guard lock(mutex_);
      ++slept_;
      changed_.notify_all();
    };
    bench.library->onFrame = [this](DeviceIndex index, FramePhase phase) { Hold(index, phase); };
  }

  int timesHeld() const {
    std::lock_guard lock(mutex_);
    return held_;
  }

 private:
  void Hold(DeviceIndex index, FramePhase phase) {
    if (index != kUut || phase != phase_) return;
    std::unique_lock lock(mutex_);
    if (++frames_ != frame_) return;
    ++held_;
    const int until = slept_ + sleeps_;
    changed_.wait_for(lock, std::chrono::seconds(5), [&] { return slept_ >= until; });
  }

  const FramePhase phase_;
  const int frame_;
  const int sleeps_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  int slept_ = 0;
  int frames_ = 0;
  int held_ = 0;
};

struct HoldCase {
  const char* name;
  FramePhase phase;
  int frame;  // the path of two 8 KiB FIFOs takes 39 frames; the 40th waits for the reader
  int sleeps;
};

void PrintTo(const HoldCase& value, std::ostream* os) {
  *os << value.name;
}

class FifoCheckOnABusyPcTest : public ::testing::TestWithParam<HoldCase> {};

// A writer that was only not scheduled across a sleep once passed for a full path: the check
// measured short on a good board, and the frame the writer completed afterwards stayed in the path.
TEST_P(FifoCheckOnABusyPcTest, MeasuresTheTrueSizeAndLeavesNothingInThePath) {
  BenchStation bench(IdealBench(0x6A43), kReadTimeout, kSlowSleep);
  const WriterHold hold(bench, GetParam().phase, GetParam().frame, GetParam().sleeps);
  bench.console.checkDioConfig = true;
  bench.console.checkFifoSize = true;
  bench.Click();
  EXPECT_EQ(hold.timesHeld(), 1);
  EXPECT_TRUE(bench.HasLine("FIFO sizes match."));
  EXPECT_FALSE(bench.HasLine("Warning:"));
  EXPECT_EQ(WordsLeftInPath(*bench.bench), 0u);
  bench.ReturnToEventLoop();
}

INSTANTIATE_TEST_SUITE_P(
    Holds, FifoCheckOnABusyPcTest,
    ::testing::Values(HoldCase{"InsideAFrameWhileThePathHasRoom", FramePhase::Entered, 10, 5},
                      HoldCase{"ReturningFromAFrameWhileThePathHasRoom", FramePhase::Done, 10, 5},
                      HoldCase{"ReturningFromTheFrameTheReaderLetIn", FramePhase::Done, 40, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// Writes one frame of zeros from the UUT into the path and leaves it there, as an aborted stream,
// a given-up thread or another program may.
void LeaveWordsInThePath(sim::Bench& bench) {
  double none = 0.0;
  double clock = kFifoCheckClockHz;
  ASSERT_EQ(bench.DIO_StreamSetClocks(kUut, &none, &clock), kSuccess);
  ASSERT_EQ(bench.DIO_StreamOpen(kUut, kStreamOpenWrite), kSuccess);
  std::vector<std::uint16_t> frame(FifoFrameWords, 0);
  std::uint32_t bytes = 0;
  ASSERT_EQ(bench.DIO_StreamFrame(kUut, FifoFrameWords, frame.data(), &bytes), kSuccess);
  ASSERT_EQ(bench.DIO_StreamClose(kUut), kSuccess);
}

// Words in the path once made every later run's first test read 256 zeros before its data, and
// its FIFO check measure short, until the boards were re-plugged.
TEST(FifoCheck, ARunNeverReadsWordsThatAnEarlierOneLeft) {
  BenchStation bench(IdealBench(0x6A43), kReadTimeout, kSlowSleep);
  LeaveWordsInThePath(*bench.bench);
  bench.console.runList = {"Test 0"};
  bench.console.checkFifoSize = true;
  bench.Click();
  EXPECT_EQ(bench.Lines().front(), "Overall: PASS");
  EXPECT_EQ(bench.CountStarting("Mismatch"), 0);
  EXPECT_TRUE(bench.HasLine("FIFO sizes match."));
  EXPECT_EQ(WordsLeftInPath(*bench.bench), 0u);
  bench.ReturnToEventLoop();
}

}  // namespace
}  // namespace station::testing
