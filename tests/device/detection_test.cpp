/*
 * Checks how a scan of the boards assigns the two roles, words their labels and forms the
 * combination number. Each table row fills an empty fake library through its setup function; one
 * parameterised test then scans it and compares the whole result. A separate test reads the fake's
 * call record, because the scan must close the 32 indexes before it asks which boards are present.
 */
#include "device/detection.h"

#include <gtest/gtest.h>

#include "fake_device_library.h"

namespace station {
namespace {

using testing::FakeDeviceLibrary;

// In combination, a reference found adds 1 and a single board under test adds 2, so 3 means that
// both are there.
struct DetectionCase {
  const char* name;
  void (*setup)(FakeDeviceLibrary&);
  DeviceIndex ref;
  DeviceIndex uut;
  const char* refLabel;
  const char* uutLabel;
  std::uint8_t combination;
  bool canRead;
  bool canWrite;
};

// The product ID decides the two flags: 0x6A41 sets canRead alone, 0x6A42 canWrite alone, 0x6A40
// and 0x6A43 both.
const DetectionCase kCases[] = {
    {"NoBoards", [](FakeDeviceLibrary&) {}, kNoBoard, kNoBoard, "(not found)", "(none found)", 0,
     false, false},
    {"ReadOnlyUut",
     [](FakeDeviceLibrary& lib) {
       lib.AddReference(2);
       lib.AddBoard(5, 0x6A42);
     },
     2, 5, "FOUND @ 2", "FOUND @ 5", 3, false, true},
    {"WriteOnlyUut",
     [](FakeDeviceLibrary& lib) {
       lib.AddReference(0);
       // 31 is the highest index, the top bit of the 32-bit mask of present boards.
       lib.AddBoard(31, 0x6A41);
     },
     0, 31, "FOUND @ 0", "FOUND @ 31", 3, true, false},
    {"TwoCandidates",
     [](FakeDeviceLibrary& lib) {
       lib.AddReference(0);
       lib.AddBoard(3, 0x6A40);
       // A second candidate leaves the role unfilled, so combination stays at 1.
       lib.AddBoard(7, 0x6A43);
     },
     0, kNoBoard, "FOUND @ 0", "(too many found)", 1, true, true},
    {"ProductIdsJustOutside",
     [](FakeDeviceLibrary& lib) {
       lib.AddReference(1);
       // One below and one above the accepted range, 0x6A40 to 0x6A43.
       lib.AddBoard(2, 0x6A3F);
       lib.AddBoard(3, 0x6A44);
     },
     1, kNoBoard, "FOUND @ 1", "(none found)", 1, false, false},
    {"MarkerBoardWithUutProductIdIsOnlyTheReference",
     [](FakeDeviceLibrary& lib) { lib.AddReference(4, 0x6A40); }, 4, kNoBoard, "FOUND @ 4",
     "(none found)", 1, false, false},
    {"UnreadableProductIdIgnored",
     [](FakeDeviceLibrary& lib) {
       lib.AddReference(0);
       // The ID is in range, but the query for it fails, so the board is no candidate.
       lib.AddBoard(6, 0x6A40, /*readable=*/false);
     },
     0, kNoBoard, "FOUND @ 0", "(none found)", 1, false, false},
    {"UutWithoutReference", [](FakeDeviceLibrary& lib) { lib.AddBoard(9, 0x6A43); }, kNoBoard, 9,
     "(not found)", "FOUND @ 9", 2, true, true},
};

class DetectionTest : public ::testing::TestWithParam<DetectionCase> {};

TEST_P(DetectionTest, FindsRolesLabelsAndCombination) {
  const auto& c = GetParam();
  FakeDeviceLibrary lib;
  c.setup(lib);
  const ScanResult scan = ScanBoards(lib);
  EXPECT_EQ(scan.refBoard, c.ref);
  EXPECT_EQ(scan.uutBoard, c.uut);
  EXPECT_EQ(scan.refLabel, c.refLabel);
  EXPECT_EQ(scan.uutLabel, c.uutLabel);
  EXPECT_EQ(scan.combination, c.combination);
  // Without a candidate the flags are not compared, so their values in those rows have no effect.
  if (scan.uutCandidateSeen) {
    // With several candidates the flags are those of the first one.
    EXPECT_EQ(scan.uutCanRead, c.canRead);
    EXPECT_EQ(scan.uutCanWrite, c.canWrite);
  }
}

INSTANTIATE_TEST_SUITE_P(Scans, DetectionTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DetectionScan, ClosesEveryIndexInOrderBeforeScanning) {
  FakeDeviceLibrary lib;
  lib.AddReference(0);
  lib.AddBoard(1, 0x6A40);
  ScanBoards(lib);
  // Stops the test here if the record is too short, since the indexing below is unchecked.
  ASSERT_GE(lib.calls.size(), 34u);
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(lib.calls[static_cast<std::size_t>(i)],
              "TERVEX_CloseDevice(" + std::to_string(i) + ")");
  }
  EXPECT_EQ(lib.calls[32], "GetDevices()");
  EXPECT_EQ(lib.calls[33], "GetDeviceByEEPROMData()");
  // Only present boards other than the reference are asked for their product ID.
  EXPECT_EQ(lib.calls.back(), "QueryDeviceInfo(1)");
  // 32 closes, two searches and one query: board 0 is the reference and is not queried.
  EXPECT_EQ(lib.calls.size(), 35u);
}

}  // namespace
}  // namespace station
