// Each fault type doing what it says.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "bench_test_support.h"
#include "device/detection.h"

namespace station::sim::testing {
namespace {

using namespace std::chrono_literals;

// For a frame that is meant to run into its timeout: short, because the test waits it out. The
// long one is for frames that something else must end.
constexpr auto kShortTimeout = 20ms;
constexpr auto kLongTimeout = std::chrono::milliseconds(std::chrono::hours(1));

// Sends one stream word from `writer` to `reader` and returns it as it arrived.
std::uint16_t SendWord(Bench& bench, DeviceIndex writer, DeviceIndex reader, std::uint16_t word) {
  // Opens and closes both streams around the word, so a test can call it again in the other
  // direction. `received` starts at zero, so the check for 2 bytes is what tells an arrived 0x0000
  // from no word at all.
  OpenStreams(bench, writer, reader);
  std::vector<std::uint16_t> sent{word};
  std::vector<std::uint16_t> received(1);
  EXPECT_EQ(Frame(bench, writer, sent).code, kSuccess);
  EXPECT_EQ(Frame(bench, reader, received).bytes, 2u);
  EXPECT_EQ(bench.DIO_StreamClose(writer), kSuccess);
  EXPECT_EQ(bench.DIO_StreamClose(reader), kSuccess);
  return received[0];
}

// Expected views of one fault: first the registers on both boards with the reference driving
// `refOutMask`, then one stream word sent each way.
struct LineFaultCase {
  std::string name;
  Fault fault;
  std::uint8_t refOutMask;
  std::uint32_t refData;
  std::uint32_t refReads;
  std::uint32_t uutReads;
  std::uint16_t sent;  // in each direction
  std::uint16_t uutReceives;
  std::uint16_t refReceives;
  friend void PrintTo(const LineFaultCase& c, std::ostream* out) { *out << c.name; }
};

class LineFault : public ::testing::TestWithParam<LineFaultCase> {};

// The board under test is left unconfigured, so the reference is the only register driver. The
// registers are read before any stream is opened.
TEST_P(LineFault, RegistersAndStreamWordsSeeTheFault) {
  const LineFaultCase& c = GetParam();
  Bench bench(IdealPair(kUnderTestProductId, {c.fault}));
  Configure(bench, kRef, c.refOutMask, c.refData);

  EXPECT_EQ(ReadLines(bench, kRef), c.refReads);
  EXPECT_EQ(ReadLines(bench, kUut), c.uutReads);
  EXPECT_EQ(SendWord(bench, kRef, kUut, c.sent), c.uutReceives);
  EXPECT_EQ(SendWord(bench, kUut, kRef, c.sent), c.refReceives);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LineFault,
    ::testing::Values(LineFaultCase{"InputStuckOnOneBoardOnly",
                                    InputStuckFault(kUut, 0x00000020, 1), 0x1, 0x00000000,
                                    0xFFFFFF00, 0xFFFFFF20, 0x0000, 0x0020, 0x0000},
                      LineFaultCase{"InputStuckAboveTheStreamBits",
                                    InputStuckFault(kRef, 0x00010000, 0), 0x0, 0xFFFFFFFF,
                                    0xFFFEFFFF, 0xFFFFFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
                      LineFaultCase{"LineStuckSeenByBoth", LineStuckFault(0x00000100, 0), 0x0,
                                    0xFFFFFFFF, 0xFFFFFEFF, 0xFFFFFEFF, 0xFFFF, 0xFEFF, 0xFEFF},
                      LineFaultCase{"LineStuckOverADriver", LineStuckFault(0x00000001, 1), 0x1,
                                    0x00000000, 0xFFFFFF01, 0xFFFFFF01, 0x0000, 0x0001, 0x0001},
                      LineFaultCase{"LinesCrossedEachReadsItsOwnPins", LinesCrossedFault(8, 9), 0x2,
                                    0x0000FE00, 0xFFFFFEFF, 0xFFFFFDFF, 0x0100, 0x0200, 0x0200},
                      LineFaultCase{"LinesCrossedOutOfTheStream", LinesCrossedFault(15, 16), 0x0,
                                    0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x0000, 0x8000, 0x8000}),
    [](const auto& info) { return info.param.name; });

// With a count of 4, the fourth DIO call still finds the board and the fifth does not. Calls to
// either board, to an empty index and calls that fail all count; the close, EEPROM, query and
// device list calls between them do not.
TEST(UnplugFaultTest, CountsEveryDioCallFromLoadButNoneOfTheScan) {
  Bench bench(IdealPair(kUnderTestProductId, {UnplugFault(kUut, 4)}));
  Configure(bench, kUut, 0x1, 0x00000000);  // DIO call 1
  std::uint32_t word = 0;
  EXPECT_EQ(bench.DIO_ReadAll(7, &word), kResultDeviceRemoved);    // 2: no board there
  EXPECT_EQ(bench.DIO_StreamClose(kRef), kResultInvalidFunction);  // 3: fails, still counts
  // Results are ignored, since most of these indices have no board; the loop is here to show that
  // closing adds nothing to the count.
  for (DeviceIndex i = 0; i < kMaxDevices; ++i) bench.TERVEX_CloseDevice(i);
  std::uint8_t marker[] = {0x01, 0xD0, 0x01, 0x61};
  EXPECT_EQ(bench.GetDeviceByEEPROMData(0, 4, marker), kRef);
  std::uint32_t productId = 0;
  EXPECT_EQ(bench.QueryDeviceInfo(kUut, &productId, nullptr, nullptr, nullptr, nullptr), kSuccess);
  EXPECT_EQ(ReadLines(bench, kUut), 0xFFFFFF00u);  // 4
  EXPECT_EQ(bench.GetDevices(), 0b11u);

  // The call is on the other board, yet it already reads without the unplugged one: the low byte
  // that board had held at 0x00 is back at the pull-ups.
  EXPECT_EQ(ReadLines(bench, kRef), 0xFFFFFFFFu);  // 5: the first to find the board gone
  EXPECT_EQ(bench.GetDevices(), 0b01u);
  EXPECT_EQ(bench.DIO_ReadAll(kUut, &word), kResultDeviceRemoved);
  EXPECT_EQ(bench.QueryDeviceInfo(kUut, &productId, nullptr, nullptr, nullptr, nullptr),
            kResultDeviceRemoved);
  EXPECT_EQ(bench.TERVEX_CloseDevice(kUut), kResultDeviceRemoved);
  // Five calls as numbered above, plus the refused DIO_ReadAll; the refused query and close add
  // nothing.
  EXPECT_EQ(bench.DioCalls(), 6u);
}

// The long timeout rules out the frame ending by itself, so its result must come from the
// unplugging.
TEST(UnplugFaultTest, AFrameBlockedOnTheBoardLearnsOfItFromAnotherThreadsCall) {
  Bench bench(IdealPair(), kLongTimeout);
  OpenStreams(bench, kRef, kUut);
  FrameThread reader(bench, kUut, std::vector<std::uint16_t>(16));
  WaitUntilBlocked(bench, kUut);
  // Giving the count reached so far makes the very next DIO call the one that unplugs the board.
  // It is read once the frame is blocked, so that the trigger is the register read below.
  bench.AddFault(UnplugFault(kUut, bench.DioCalls()));

  EXPECT_EQ(ReadLines(bench, kRef), 0xFFFFFFFFu);

  EXPECT_EQ(reader.Join().code, kResultDeviceRemoved);
}

// A count of 0 unplugs the board at the first DIO call. The read after plugging in is also past
// that count, so it shows that the fault acts once and does not take the new board away.
TEST(UnplugFaultTest, ABoardPluggedBackInStays) {
  Bench bench(IdealPair(kUnderTestProductId, {UnplugFault(kUut, 0)}));
  EXPECT_EQ(bench.DIO_ReadAll(kUut, nullptr), kResultDeviceRemoved);

  bench.Plug(BoardSpec{kUut, kUnderTestProductId, {}});

  EXPECT_EQ(bench.GetDevices(), 0b11u);
  EXPECT_EQ(ReadLines(bench, kUut), 0xFFFFFFFFu);
}

// A fault, the function to call under it, and the results expected in order; 0 is success.
struct CallErrorCase {
  std::string name;
  Fault fault;
  std::function<ResultCode(Bench&)> call;  // on the board under test
  std::vector<ResultCode> results;         // of five calls in a row
  friend void PrintTo(const CallErrorCase& c, std::ostream* out) { *out << c.name; }
};

class CallError : public ::testing::TestWithParam<CallErrorCase> {};

// The reads on the reference matter most for SecondReadAllTwice, which counts the same function:
// if they counted, the first read of the board under test would already be number two and fail.
TEST_P(CallError, TheChosenCallsFailAndTheRestSucceed) {
  const CallErrorCase& c = GetParam();
  Bench bench(IdealPair(kUnderTestProductId, {c.fault}));
  std::vector<ResultCode> results;
  for (int n = 0; n < 5; ++n) {
    std::uint32_t word = 0;
    EXPECT_EQ(bench.DIO_ReadAll(kRef, &word), kSuccess);  // the other board never counts
    results.push_back(c.call(bench));
  }

  EXPECT_EQ(results, c.results);
}

// These wrappers give each library function the one signature that `CallErrorCase::call` takes.
// Only the result code is of interest, so the words read or written are dropped.
ResultCode WriteAll(Bench& bench) {
  std::uint32_t word = 0;
  return bench.DIO_WriteAll(kUut, &word);
}
ResultCode ReadAll(Bench& bench) {
  std::uint32_t word = 0;
  return bench.DIO_ReadAll(kUut, &word);
}
ResultCode Query(Bench& bench) {
  std::uint32_t id = 0;
  return bench.QueryDeviceInfo(kUut, &id, nullptr, nullptr, nullptr, nullptr);
}
ResultCode Close(Bench& bench) {
  return bench.TERVEX_CloseDevice(kUut);
}
ResultCode Clear(Bench& bench) {
  return bench.TERVEX_ClearFIFO(kUut, kClearFifoSoft);
}

// The last three fault arguments are the result code, the first call to fail and how many fail in
// a row. So 31, 2, 2 gives 0, 31, 31, 0, 0, and a final 0 means no end: 1617, 4, 0 fails the
// fourth call and each one after it.
INSTANTIATE_TEST_SUITE_P(
    Functions, CallError,
    ::testing::Values(CallErrorCase{"ThirdWriteAllOnce",
                                    CallErrorFault(kUut, "DIO_WriteAll", 5, 3, 1),
                                    WriteAll,
                                    {0, 0, 5, 0, 0}},
                      CallErrorCase{"SecondReadAllTwice",
                                    CallErrorFault(kUut, "DIO_ReadAll", 31, 2, 2),
                                    ReadAll,
                                    {0, 31, 31, 0, 0}},
                      CallErrorCase{"EveryQueryFromTheFourth",
                                    CallErrorFault(kUut, "QueryDeviceInfo", 1617, 4, 0),
                                    Query,
                                    {0, 0, 0, 1617, 1617}},
                      CallErrorCase{"FirstCloseDevice",
                                    CallErrorFault(kUut, "TERVEX_CloseDevice", 1, 1, 1),
                                    Close,
                                    {1, 0, 0, 0, 0}},
                      CallErrorCase{"AnotherFunctionIsUntouched",
                                    CallErrorFault(kUut, "DIO_WriteAll", 5, 1, 0),
                                    Clear,
                                    {0, 0, 0, 0, 0}}),
    [](const auto& info) { return info.param.name; });

// The latch holds 0xFF before the failing write of 0. Had the write taken effect despite its error
// code, the other board would read 0xFFFFFF00.
TEST(CallErrorTest, AFailedCallDoesNothing) {
  Bench bench(IdealPair(kUnderTestProductId, {CallErrorFault(kRef, "DIO_WriteAll", 5, 1, 1)}));
  Configure(bench, kRef, 0x1, 0x000000FF);
  std::uint32_t word = 0x00000000;

  EXPECT_EQ(bench.DIO_WriteAll(kRef, &word), 5u);
  EXPECT_EQ(ReadLines(bench, kUut), 0xFFFFFFFFu);
}

// One scan queries the board once, so the direct query is number two and gets the error. The fault
// lasts for one call, so the second scan finds the board again.
TEST(CallErrorTest, TheDetectionScansCallsCountToo) {
  Bench bench(IdealPair(kUnderTestProductId, {CallErrorFault(kUut, "QueryDeviceInfo", 7, 2, 1)}));
  std::uint32_t id = 0;

  EXPECT_EQ(ScanBoards(bench).uutBoard, kUut);  // the first query
  EXPECT_EQ(bench.QueryDeviceInfo(kUut, &id, nullptr, nullptr, nullptr, nullptr), 7u);
  EXPECT_EQ(ScanBoards(bench).uutBoard, kUut);
}

// Sixteen words would fit easily in the reference's 8 KiB FIFO, so only the stall can block this
// frame. Zero bytes on return shows that not even the FIFO took any.
TEST(StreamStallTest, AStalledWriterBlocksUntilItsStreamCloses) {
  Bench bench(IdealPair(kUnderTestProductId, {StreamStallFault(kRef)}));
  OpenStreams(bench, kRef, kUut);
  FrameThread writer(bench, kRef, Pattern(16));
  WaitUntilBlocked(bench, kRef);

  ASSERT_EQ(bench.DIO_StreamClose(kRef), kSuccess);
  const FrameOutcome outcome = writer.Join();

  EXPECT_EQ(outcome.code, kResultOperationAborted);
  EXPECT_EQ(outcome.bytes, 0u);
}

// A read timeout is not an error: the frame returns success with 0 bytes. The words stay queued,
// and once the fault is cleared the same 16 words arrive as 32 bytes.
TEST(StreamStallTest, AStalledReaderTimesOutEmptyAndTheWordsWait) {
  Bench bench(IdealPair(kUnderTestProductId, {StreamStallFault(kUut)}), kShortTimeout);
  OpenStreams(bench, kRef, kUut);
  std::vector<std::uint16_t> sent = Pattern(16);
  ASSERT_EQ(Frame(bench, kRef, sent).code, kSuccess);
  std::vector<std::uint16_t> frame(16);

  const FrameOutcome stalled = Frame(bench, kUut, frame);
  bench.ClearFaults();
  const FrameOutcome cleared = Frame(bench, kUut, frame);

  EXPECT_EQ(stalled.code, kSuccess);
  EXPECT_EQ(stalled.bytes, 0u);
  EXPECT_EQ(cleared.bytes, 32u);
  EXPECT_EQ(frame, sent);
}

TEST(ShortTransferTest, TheNextFramesMoveOnlyTheirBytesAndReturnAtOnce) {
  // No timeout could end these frames: a frame that waited for all its words would hang.
  Bench bench(IdealPair(kUnderTestProductId, {ShortTransferFault(kUut, 1024, 1)}), kLongTimeout);
  OpenStreams(bench, kRef, kUut);
  std::vector<std::uint16_t> sent = Pattern(600);
  ASSERT_EQ(Frame(bench, kRef, sent).code, kSuccess);
  // Of the 1200 bytes sent, the first frame asks for 4096 and is cut to 1024 (512 words). The
  // second asks for exactly the 176 left over, so it can fill without waiting.
  std::vector<std::uint16_t> first(2048);
  std::vector<std::uint16_t> second(88);

  const FrameOutcome shortened = Frame(bench, kUut, first);
  const FrameOutcome whole = Frame(bench, kUut, second);

  EXPECT_EQ(shortened.code, kSuccess);
  EXPECT_EQ(shortened.bytes, 1024u);
  EXPECT_EQ(whole.bytes, 176u);
  EXPECT_TRUE(std::equal(sent.begin(), sent.begin() + 512, first.begin()));
  EXPECT_TRUE(std::equal(sent.begin() + 512, sent.end(), second.begin()));
}

// Each frame asks for 32 bytes and gets 8. Three of them take 24 of the 128 bytes sent, so the
// shortness cannot come from running out of data.
TEST(ShortTransferTest, TimesZeroShortensEveryFrame) {
  Bench bench(IdealPair(kUnderTestProductId, {ShortTransferFault(kUut, 8, 0)}), kLongTimeout);
  OpenStreams(bench, kRef, kUut);
  std::vector<std::uint16_t> sent = Pattern(64);
  ASSERT_EQ(Frame(bench, kRef, sent).code, kSuccess);

  for (int n = 0; n < 3; ++n) {
    std::vector<std::uint16_t> frame(16);
    EXPECT_EQ(Frame(bench, kUut, frame).bytes, 8u);
  }
}

// Only the reported count is false. The first frame still receives its 256 words, and the second
// starts at word 256, so nothing was lost or moved twice.
TEST(ByteCountTest, TheNextFrameReportsTheBytesWhateverMoved) {
  Bench bench(IdealPair(kUnderTestProductId, {ByteCountFault(kUut, 9999, 1)}));
  OpenStreams(bench, kRef, kUut);
  std::vector<std::uint16_t> sent = Pattern(512);
  ASSERT_EQ(Frame(bench, kRef, sent).code, kSuccess);
  std::vector<std::uint16_t> first(256);
  std::vector<std::uint16_t> second(256);

  const FrameOutcome misreported = Frame(bench, kUut, first);
  const FrameOutcome reported = Frame(bench, kUut, second);

  EXPECT_EQ(misreported.code, kSuccess);
  EXPECT_EQ(misreported.bytes, 9999u);
  EXPECT_EQ(reported.bytes, 512u);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), sent.begin()));
  EXPECT_TRUE(std::equal(second.begin(), second.end(), sent.begin() + 256));
}

}  // namespace
}  // namespace station::sim::testing
