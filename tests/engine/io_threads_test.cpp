// The stream worker threads on a scripted library: their texts, their flags, where the reader asks
// for words, and how a stop request ends them.
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/clock.h"
#include "engine/given_up_threads.h"
#include "engine/io_threads.h"
#include "engine/lent_clock.h"
#include "engine/shutdown.h"
#include "engine/station.h"
#include "engine/stream_exchange.h"
#include "log/memory_pane.h"
#include "scripted_stream_library.h"

namespace station::testing {
namespace {

using Lib = ScriptedStreamLibrary;

const std::string kLoop = "  for iReadFrame := 0 to 3 do begin: loop= ";
const std::string kAllRead = "    All expected data read, breaking out of repeat.";

class WorkerThreadTest : public ::testing::Test {
 protected:
  WorkerThreadTest() {
    roles.RefBoard = Lib::kReader;
    roles.UutBoard = Lib::kWriter;
    FillWalkingZero(*buffers.WriteBuffer);
    library->source = *buffers.WriteBuffer;
  }

  StreamThreadResources Resources() { return {library, buffers, queue, verbose, loan.Lent()}; }

  template <typename Thread>
  std::unique_ptr<Thread> Make(DeviceIndex index) {
    auto thread = std::make_unique<Thread>(Resources(), roles);
    thread->DeviceIndex = index;
    return thread;
  }

  // Waits for the thread, then sorts what it queued by pane.
  void Finish(TIOThread& thread) {
    while (!IsThreadDone(thread)) {
    }
    failed = thread.Failed();
    for (auto& entry : queue->TakeAll()) {
      (entry.pane == LogPane::ResultPane ? results : details).push_back(entry.text);
    }
  }
  void RunReader() {
    auto reader = Make<TReadThread>(Lib::kReader);
    reader->Start();
    Finish(*reader);
  }

  long Count(const std::string& prefix) const {
    return std::count_if(results.begin(), results.end(),
                         [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
  }

  std::shared_ptr<Lib> library = std::make_shared<Lib>();
  Roles roles;
  StreamBuffers buffers = AllocateStreamBuffers();
  PendingLogPtr queue = std::make_shared<PendingLog>();
  std::shared_ptr<std::atomic<bool>> verbose = std::make_shared<std::atomic<bool>>(false);
  SteadyClock clock;
  ClockLoan loan{clock};
  bool failed = false;
  std::vector<std::string> results;
  std::vector<std::string> details;
};

TEST_F(WorkerThreadTest, GoodStreamReadsFourFramesQuietly) {
  RunReader();
  std::vector<std::string> expected;
  for (int k = 0; k < 4; ++k) {
    expected.push_back(kLoop + std::to_string(k));
    expected.push_back("    StreamFrame read 16384 from REFERENCE board");
    expected.push_back(kAllRead);
  }
  EXPECT_EQ(results, expected);
  EXPECT_TRUE(details.empty());
  EXPECT_FALSE(failed);
  EXPECT_EQ(*buffers.ReadBuffer, *buffers.WriteBuffer);
  EXPECT_EQ(library->Calls().back(), "DIO_StreamClose(0)");
}

TEST_F(WorkerThreadTest, ShortTransferIsRefilledBehindTheWordsReceived) {
  *verbose = true;
  library->Script({ReadFrameScript::Moves(2048)});
  RunReader();
  const std::vector<std::string> frame0(results.begin(), results.begin() + 6);
  EXPECT_EQ(frame0, (std::vector<std::string>{
                        kLoop + "0", "    StreamFrame read 4096 from REFERENCE board",
                        "    Bytes Remaining to transfer: 6144",
                        "    StreamFrame read 12288 from REFERENCE board", kAllRead, kLoop + "1"}));
  const auto requests = library->Requests();
  ASSERT_GE(requests.size(), 2u);
  EXPECT_EQ(requests[1].at, buffers.ReadBuffer->data() + 2048);
  EXPECT_EQ(requests[1].words, 6144u);
  EXPECT_FALSE(failed);
  // Verbose: every word has its line, and the frame text starts with the last read line.
  ASSERT_EQ(details.size(), 4u);
  EXPECT_EQ(details[0].rfind("    StreamFrame read 12288 from REFERENCE board\r\n"
                             "@0000 got FFFE expected FFFE\r\n@0001 got FFFD expected FFFD\r\n",
                             0),
            0u);
}

// Byte counts the library should never report: odd ones, and ones above what is left. However the
// reader takes them, every request stays inside the frame it is for.
TEST_F(WorkerThreadTest, LyingByteCountsNeverMoveARequestOutsideItsFrame) {
  library->Script({
      ReadFrameScript::Reports(16385),               // frame 0: above what is left, and odd
      ReadFrameScript::MovesReporting(2048, 4097),   // frame 1: odd, 2048 words counted
      ReadFrameScript::Reports(12289),               // the rest of frame 1: above, odd
      ReadFrameScript::MovesReporting(8191, 16383),  // frame 2: odd, one word short
      ReadFrameScript::MovesReporting(1, 40000),     // its last word, with a wild count
  });
  RunReader();
  const std::uint16_t* base = buffers.ReadBuffer->data();
  std::vector<int> frames;
  for (const auto& request : library->Requests()) {
    const std::ptrdiff_t first = request.at - base;
    const int k = static_cast<int>(first / kReadFrameWords);
    frames.push_back(k);
    EXPECT_GE(first, 0);
    EXPECT_LE(first + request.words, (k + 1) * std::ptrdiff_t{kReadFrameWords});
  }
  EXPECT_EQ(frames, (std::vector<int>{0, 1, 1, 2, 2, 3}));
  EXPECT_EQ(results[1], "    StreamFrame read 16385 from REFERENCE board");
  EXPECT_EQ(results[2], kAllRead);
  EXPECT_EQ(Count("    Bytes Remaining to transfer: 6144"), 1);
  EXPECT_EQ(Count("    Bytes Remaining to transfer: 1"), 1);
  EXPECT_EQ(*buffers.ReadBuffer, *buffers.WriteBuffer);
  EXPECT_FALSE(failed);
}

struct MismatchCase {
  const char* name;
  std::vector<std::pair<std::size_t, std::uint16_t>> arriving;  // stream position, word read
  std::vector<std::string> mismatchLines;                       // every line starting with a tab
  std::string firstDetailEntry;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const MismatchCase& value, std::ostream* os) {
  *os << value.name;
}

class ReaderMismatchTest : public WorkerThreadTest,
                           public ::testing::WithParamInterface<MismatchCase> {};

TEST_P(ReaderMismatchTest, ReportsMismatchesAndMasks) {
  const auto& param = GetParam();
  library->arriving = [&](std::size_t at, std::uint16_t word) {
    for (const auto& [position, value] : param.arriving) {
      if (position == at) return value;
    }
    return word;
  };
  RunReader();
  std::vector<std::string> tabbed;
  for (const auto& line : results) {
    if (line.rfind('\t', 0) == 0) tabbed.push_back(line);
  }
  EXPECT_EQ(tabbed, param.mismatchLines);
  EXPECT_TRUE(failed);
  // Once a frame had a mismatch, every later frame's text goes to the detail pane as well.
  ASSERT_EQ(details.size(), 4u);
  EXPECT_NE(details[0].find(param.firstDetailEntry), std::string::npos);
  EXPECT_EQ(details[3], "    StreamFrame read 16384 from REFERENCE board\r\n");
}

// Bit 0 flipped in words 100 to 124.
std::uint16_t Flipped(std::size_t j) {
  return static_cast<std::uint16_t>(~(1u << (j % 16)) ^ 1u);
}

std::vector<std::pair<std::size_t, std::uint16_t>> TwentyFiveFlippedWords() {
  std::vector<std::pair<std::size_t, std::uint16_t>> words;
  for (std::size_t j = 100; j < 125; ++j) words.emplace_back(j, Flipped(j));
  return words;
}

std::vector<std::string> TwentyFiveBadWordLines() {
  std::vector<std::string> lines;
  for (std::size_t j = 100; j < 120; ++j) {
    char text[64];
    std::snprintf(text, sizeof text, "\tMismatch @ %zX: %04X <> %04X", j, Flipped(j),
                  static_cast<std::uint16_t>(~(1u << (j % 16))));
    lines.push_back(text);
  }
  lines.push_back("\tMore mismatches...");
  // Bit 0 read high where the walking zero is (word 112), low everywhere else.
  lines.push_back("\tBits with more complex errors: 0001");
  return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderMismatchTest,
    ::testing::Values(
        MismatchCase{"Word31ReadLow",
                     {{31, 0x7FFE}},
                     {"\tMismatch @ 1F: 7FFE <> 7FFF", "\tBits that may be stuck low: 0001"},
                     "@001F got 7FFE expected 7FFF --- fail\r\n"},
        MismatchCase{"TwentyFiveBadWords", TwentyFiveFlippedWords(), TwentyFiveBadWordLines(),
                     "@0064 got FFEE expected FFEF --- fail\r\n"},
        MismatchCase{"HighHereLowThere",
                     {{0, 0xFFFF}, {1, 0xFFFC}},
                     {"\tMismatch @ 0: FFFF <> FFFE", "\tMismatch @ 1: FFFC <> FFFD",
                      "\tBits with more complex errors: 0001"},
                     "@0000 got FFFF expected FFFE --- fail\r\n@0001 got FFFC expected FFFD"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkerThreadTest, ReadErrorSkipsOnlyItsFrame) {
  library->Script({ReadFrameScript{}, ReadFrameScript::Fails(5, 8192)});
  library->arriving = [](std::size_t at, std::uint16_t word) {
    return at == 3 * 8192 ? static_cast<std::uint16_t>(word | 1) : word;
  };
  RunReader();
  EXPECT_EQ(Count("  Error 5 reading frame from REFERENCE board."), 1);
  const auto requests = library->Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[2].at, buffers.ReadBuffer->data() + 2 * 8192);
  EXPECT_EQ(requests[3].at, buffers.ReadBuffer->data() + 3 * 8192);
  EXPECT_EQ(Count("    StreamFrame read "), 3);
  EXPECT_EQ(Count(kLoop), 4);
  EXPECT_EQ(results.back(), "\tBits that may be stuck high: 0001");
  EXPECT_TRUE(failed);
}

TEST_F(WorkerThreadTest, StopBeforeTheFirstTransferClosesAndReportsNothing) {
  auto reader = Make<TReadThread>(Lib::kReader);
  reader->RequestStop();
  reader->Start();
  Finish(*reader);
  EXPECT_EQ(results, std::vector<std::string>{kLoop + "0"});
  EXPECT_EQ(library->Calls(), std::vector<std::string>{"DIO_StreamClose(0)"});
  EXPECT_TRUE(reader->Done());
}

TEST_F(WorkerThreadTest, StopDuringAHangingTransferEndsTheReader) {
  library->Hold();
  auto reader = Make<TReadThread>(Lib::kReader);
  reader->Start();
  while (library->Waiting() == 0) std::this_thread::yield();
  EXPECT_FALSE(IsThreadDone(*reader));  // waits at most 1 ms
  reader->RequestStop();
  library->Release();
  Finish(*reader);
  EXPECT_EQ(results, std::vector<std::string>{kLoop + "0"});
  EXPECT_EQ(library->Calls().back(), "DIO_StreamClose(0)");
  EXPECT_FALSE(failed);
}

struct WriterCase {
  ResultCode code;
  std::string line;
  bool failed;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const WriterCase& value, std::ostream* os) {
  *os << "code " << value.code;
}

class WriterTest : public WorkerThreadTest, public ::testing::WithParamInterface<WriterCase> {};

TEST_P(WriterTest, OneFrameOneLineThenClose) {
  library->writeCode = GetParam().code;
  auto writer = Make<TWriteThread>(Lib::kWriter);
  writer->Start();
  Finish(*writer);
  EXPECT_EQ(results, std::vector<std::string>{GetParam().line});
  EXPECT_EQ(failed, GetParam().failed);
  EXPECT_EQ(library->Calls(),
            (std::vector<std::string>{"DIO_StreamFrame(1)", "DIO_StreamClose(1)"}));
  EXPECT_TRUE(IsThreadDone(*writer));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriterTest,
    ::testing::Values(WriterCase{0, "    Successfully wrote 65536 to board under test.", false},
                      WriterCase{1617, "  Error 1617 writing frame to board under test.", true}));

// A given-up thread holds what it uses: the run's buffers and queue may go first.
TEST_F(WorkerThreadTest, GivenUpThreadOutlivesTheRunThatStartedIt) {
  library->Hold();
  GivenUpThreads givenUp;
  {
    auto reader = std::make_shared<TReadThread>(Resources(), roles);
    reader->DeviceIndex = Lib::kReader;
    reader->Start();
    while (library->Waiting() == 0) std::this_thread::yield();
    reader->RequestStop();
    givenUp.Keep(std::move(reader));
  }
  ReleaseStreamBuffers(buffers);
  queue.reset();
  EXPECT_FALSE(givenUp.WaitAll(std::chrono::milliseconds(1)));
  EXPECT_EQ(givenUp.Count(), 1u);
  library->Release();
  EXPECT_TRUE(givenUp.WaitAll(std::chrono::seconds(30)));
  EXPECT_EQ(givenUp.Count(), 0u);
}

// At shutdown a thread whose transfer never returns is reported, so the program can leave
// without joining it; once it can end, it is waited for and forgotten.
TEST_F(WorkerThreadTest, ShutDownSaysWhetherEveryGivenUpThreadEnded) {
  MemoryPane result;
  MemoryPane detail;
  Station station(library, result, detail);
  library->Hold();
  auto reader = std::make_shared<TReadThread>(Resources(), roles);
  reader->DeviceIndex = Lib::kReader;
  reader->Start();
  while (library->Waiting() == 0) std::this_thread::yield();
  station.givenUp.Keep(std::move(reader));
  EXPECT_FALSE(ShutDownWorkers(station, std::chrono::milliseconds(5)));
  library->Release();
  EXPECT_TRUE(ShutDownWorkers(station, std::chrono::seconds(30)));
  EXPECT_EQ(station.givenUp.Count(), 0u);
}

}  // namespace
}  // namespace station::testing
