// The cable as the register calls see it: pull-ups, the AND of two drivers, tristate, and a
// board off the cable.
#include <gtest/gtest.h>

#include <string>

#include "bench_test_support.h"

namespace station::sim::testing {
namespace {

// One board's port setup: bit n of each mask stands for byte n of the 32 lines. The defaults make
// every port an input, so a board given as `{}` drives nothing.
struct Ports {
  std::uint8_t outMask = 0;
  std::uint32_t data = 0xFFFFFFFFu;
  std::uint8_t triMask = 0;
};

struct CableCase {
  std::string name;
  bool cabled = true;
  Ports ref;
  Ports uut;
  std::uint32_t refReads;
  std::uint32_t uutReads;
  friend void PrintTo(const CableCase& c, std::ostream* out) { *out << c.name; }
};

class CableTest : public ::testing::TestWithParam<CableCase> {};

// Both boards are set up before either is read, because each reading depends on the drivers of
// both.
TEST_P(CableTest, EachBoardReadsTheLinesAsItsInputsSeeThem) {
  const CableCase& c = GetParam();
  BenchConfig config = IdealPair();
  if (!c.cabled) config.cable.reset();
  Bench bench(config);
  Configure(bench, kRef, c.ref.outMask, c.ref.data, c.ref.triMask);
  Configure(bench, kUut, c.uut.outMask, c.uut.data, c.uut.triMask);

  EXPECT_EQ(ReadLines(bench, kRef), c.refReads);
  EXPECT_EQ(ReadLines(bench, kUut), c.uutReads);
}

// In TwoDriversGiveTheAnd both drive the second byte: 0x0F & 0x3C = 0x0C, and the undriven bytes
// stay pulled up, giving 0xFFFF0CFF. In EachPortDrivenFromItsOwnSide mask 0x5 drives bytes 0 and 2
// (0x34, 0x12) and mask 0xA bytes 1 and 3 (0x78, 0x56), which join into 0x56127834.
INSTANTIATE_TEST_SUITE_P(
    Lines, CableTest,
    ::testing::Values(
        CableCase{"AllInputsReadThePullUps", true, {}, {}, 0xFFFFFFFF, 0xFFFFFFFF},
        CableCase{
            "OneDriverReachesBothBoards", true, {0x1, 0x0000005A}, {}, 0xFFFFFF5A, 0xFFFFFF5A},
        CableCase{"TwoDriversGiveTheAnd",
                  true,
                  {0x2, 0x00000F00},
                  {0x2, 0x00003C00},
                  0xFFFF0CFF,
                  0xFFFF0CFF},
        CableCase{"EachPortDrivenFromItsOwnSide",
                  true,
                  {0x5, 0x00120034},
                  {0xA, 0x56007800},
                  0x56127834,
                  0x56127834},
        CableCase{"ATristatedOutputDrivesNothing",
                  true,
                  {0x1, 0x00000000, 0x1},
                  {},
                  0xFFFFFFFF,
                  0xFFFFFFFF},
        CableCase{"TristateBitsAbovePortDAreIgnored",
                  true,
                  {0x1, 0x00000000, 0xF0},
                  {},
                  0xFFFFFF00,
                  0xFFFFFF00},
        CableCase{"OffTheCableEachSeesOnlyItself",
                  false,
                  {0x4, 0x00000000},
                  {0x1, 0x00000000},
                  0xFF00FFFF,
                  0xFFFFFF00}),
    [](const auto& info) { return info.param.name; });

// Mask 0x3 makes only the low two bytes outputs, so 0x1234 reaches the lines, while the 0xAAAA
// half meets input ports and reads as pull-ups.
TEST(CableTest, WriteAllLoadsTheLatchOfTheOutputs) {
  Bench bench(IdealPair());
  Configure(bench, kRef, 0x3, 0xFFFFFFFF);
  std::uint32_t word = 0xAAAA1234;
  ASSERT_EQ(bench.DIO_WriteAll(kRef, &word), kSuccess);

  EXPECT_EQ(ReadLines(bench, kUut), 0xFFFF1234u);
}

// The third board drives all its ports low. On the cable, the AND would pull every line to 0; the
// board under test still sees only the reference's 0xF0.
TEST(CableTest, ABoardOffTheCableNeitherDrivesNorSeesIt) {
  BenchConfig config = IdealPair();
  config.boards.push_back(BoardSpec{2, 0x6A43, {}});
  Bench bench(config);
  Configure(bench, 2, 0xF, 0x00000000);
  Configure(bench, kRef, 0x1, 0x000000F0);

  EXPECT_EQ(ReadLines(bench, kUut), 0xFFFFFFF0u);
  EXPECT_EQ(ReadLines(bench, 2), 0x00000000u);
}

}  // namespace
}  // namespace station::sim::testing
