// A frame blocked on a board comes back at once when its stream closes, its board is closed or
// its board is unplugged, with what had moved so far.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "bench_test_support.h"

namespace station::sim::testing {
namespace {

using namespace std::chrono_literals;

// Far beyond any test: a blocked read frame must come back because of the action, not this.
constexpr auto kLongTimeout = std::chrono::milliseconds(std::chrono::hours(1));

struct BlockCase {
  std::string name;
  std::function<void(Bench&, DeviceIndex)> action;
  ResultCode code;
  friend void PrintTo(const BlockCase& c, std::ostream* out) { *out << c.name; }
};

const BlockCase kActions[] = {
    {"StreamClosed", [](Bench& b, DeviceIndex i) { EXPECT_EQ(b.DIO_StreamClose(i), kSuccess); },
     kResultOperationAborted},
    {"DeviceClosed", [](Bench& b, DeviceIndex i) { EXPECT_EQ(b.TERVEX_CloseDevice(i), kSuccess); },
     kResultOperationAborted},
    {"Unplugged", [](Bench& b, DeviceIndex i) { b.Unplug(i); }, kResultDeviceRemoved},
};

class BlockedFrame : public ::testing::TestWithParam<BlockCase> {};

TEST_P(BlockedFrame, AReadFrameReturnsWhatHadArrived) {
  Bench bench(IdealPair(), kLongTimeout);
  OpenStreams(bench, kRef, kUut);
  std::vector<std::uint16_t> sent = Pattern(100);
  ASSERT_EQ(Frame(bench, kRef, sent).code, kSuccess);
  FrameThread reader(bench, kUut, std::vector<std::uint16_t>(1000));
  WaitUntilBlocked(bench, kUut);

  GetParam().action(bench, kUut);
  const FrameOutcome outcome = reader.Join();

  EXPECT_EQ(outcome.code, GetParam().code);
  EXPECT_EQ(outcome.bytes, 200u);
  EXPECT_TRUE(std::equal(sent.begin(), sent.end(), reader.Words().begin()));
  EXPECT_EQ(bench.BlockedFrames(kUut), 0);
}

TEST_P(BlockedFrame, AWriteFrameReturnsWhatTheWriterFifoTook) {
  Bench bench(IdealPair());
  OpenStreams(bench, kRef, kUut, true, /*writeClockHz=*/0);  // no clock: only the FIFO fills
  FrameThread writer(bench, kRef, Pattern(8192));
  WaitUntilBlocked(bench, kRef);

  GetParam().action(bench, kRef);
  const FrameOutcome outcome = writer.Join();

  EXPECT_EQ(outcome.code, GetParam().code);
  EXPECT_EQ(outcome.bytes, 8192u);  // the reference board's 8 KiB FIFO
}

INSTANTIATE_TEST_SUITE_P(Actions, BlockedFrame, ::testing::ValuesIn(kActions),
                         [](const auto& info) { return info.param.name; });

TEST(BlockedFrameTest, CallsOnTheOtherBoardDoNotWaitForIt) {
  Bench bench(IdealPair(), kLongTimeout);
  OpenStreams(bench, kRef, kUut);
  FrameThread reader(bench, kUut, std::vector<std::uint16_t>(16));
  WaitUntilBlocked(bench, kUut);

  EXPECT_EQ(bench.GetDevices(), 0b11u);
  EXPECT_EQ(ReadLines(bench, kRef), 0xFFFFFFFFu);
  std::uint32_t productId = 0;
  EXPECT_EQ(bench.QueryDeviceInfo(kRef, &productId, nullptr, nullptr, nullptr, nullptr), kSuccess);
  EXPECT_EQ(bench.BlockedFrames(kUut), 1);

  ASSERT_EQ(bench.DIO_StreamClose(kUut), kSuccess);
  EXPECT_EQ(reader.Join().code, kResultOperationAborted);
}

}  // namespace
}  // namespace station::sim::testing
