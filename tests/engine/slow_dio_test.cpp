// The Slow DIO pattern table and the comparison of one word, on their own.
#include <gtest/gtest.h>

#include "device/device_library.h"
#include "engine/slow_dio.h"
#include "log/memory_pane.h"

namespace station::testing {
namespace {

TEST(SlowDio, PatternTable) {
  const std::vector<std::pair<int, std::uint32_t>> table = {
      {0, 0x00000000},   {1, 0x01010101},   {165, 0xA5A5A5A5}, {255, 0xFFFFFFFF}, {256, 0x00000000},
      {257, 0x00000001}, {258, 0x00000003}, {272, 0x0000FFFF}, {287, 0x7FFFFFFF}, {288, 0xFFFFFFFF},
      {289, 0xFFFFFFFE}, {303, 0xFFFF8000}, {319, 0x80000000}};
  for (const auto& [i, value] : table) EXPECT_EQ(SlowDioPattern(i), value) << i;
}

class CompareWordTest : public ::testing::Test {
 protected:
  MemoryPane result;
  MemoryPane detail;
  Station station{std::make_shared<NoBoardsLibrary>(), result, detail};
  SequenceContext context;
};

TEST_F(CompareWordTest, OneMismatchIsWrittenInFullAndAlone) {
  CompareWord(0x12345678, 0x12345678, context, station.log);
  CompareWord(0x00000020, 0x00000000, context, station.log);
  ReportStuckBits(context, station.log);
  EXPECT_EQ(result.Lines(), (std::vector<std::string>{"Mismatch: 00000020 XOR 00000000 = 00000020",
                                                      "Bits that may be stuck high: 00000020"}));
  EXPECT_TRUE(context.stageFailed);
  EXPECT_EQ(context.slowDio.mismatchCount, 1);
  EXPECT_EQ(context.slowDio.stuckHigh, 0u);
}

TEST_F(CompareWordTest, BothWaysGoesThroughTheQueueAfterTheDirectLines) {
  CompareWord(0x00000100, 0x00000000, context, station.log);  // bit 8 high
  CompareWord(0x00000000, 0x00000300, context, station.log);  // bits 8 and 9 low
  CompareWord(0x00000000, 0x00000001, context, station.log);  // third: counted only
  ReportStuckBits(context, station.log);
  station.log.LogLine("next");
  station.log.FlushPendingLog();
  EXPECT_EQ(result.Lines(),
            (std::vector<std::string>{"Mismatch: 00000100 XOR 00000000 = 00000100",
                                      "More mismatches...", "Bits that may be stuck low: 00000201",
                                      "next", "Bits with more complex errors: 0100"}));
  EXPECT_EQ(context.slowDio.mismatchCount, 3);
}

}  // namespace
}  // namespace station::testing
