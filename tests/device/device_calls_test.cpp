/*
 * Checks that the wrapped device calls turn a library result code into a return value, log lines
 * and disconnect flags. A table row names the library function to fail and the code; the test
 * scripts that in the fake, makes the call through a small adapter and compares all three effects.
 * The tests after it cover what the table leaves out: the arguments that reach the library, the
 * word read, flags that stay raised, board names and FIFO sizes. In all of them, true from a call
 * means that it failed.
 */
#include "device/device_calls.h"

#include <gtest/gtest.h>

#include "fake_device_library.h"
#include "log/memory_pane.h"

namespace station {
namespace {

using testing::FakeDeviceLibrary;

class DeviceCallsTest : public ::testing::Test {
 protected:
  DeviceCallsTest() {
    lib.AddReference(0);
    lib.AddBoard(3, 0x6A40);
    // calls is already built when the roles are set here. It still sees them because it works on
    // the fixture's own objects, which is also why the tests can read flags and result directly.
    roles.RefBoard = 0;
    roles.UutBoard = 3;
  }
  std::vector<std::string> Lines() const { return result.Lines(); }

  // Members are built in the order of declaration, so the panes must stand before log, and calls,
  // which uses nearly all the others, must come last.
  FakeDeviceLibrary lib;
  Roles roles;
  MemoryPane result;
  MemoryPane detail;
  Log log{result, detail};
  DisconnectFlags flags;
  DeviceCalls calls{lib, roles, log, flags};
};

// lines is the full expected content of the result pane, so an extra line fails the test just as a
// missing one does.
struct CallCase {
  const char* name;
  const char* function;  // library function that fails
  DeviceIndex board;
  ResultCode code;
  bool (*call)(DeviceCalls&, DeviceIndex);
  std::vector<std::string> lines;
  bool refFlag;
  bool uutFlag;
};

// This and the functions below give calls with different parameters one signature, so that a table
// row can point to any of them. The arguments matter only where a message quotes them, as the
// masks of Configure are.
bool Write(DeviceCalls& c, DeviceIndex b) {
  return c.WriteDio(b, 0x12345678);
}
bool Read(DeviceCalls& c, DeviceIndex b) {
  std::uint32_t value = 99;
  return c.ReadDio(b, value);
}
bool Open(DeviceCalls& c, DeviceIndex b) {
  return c.OpenStream(b, true);
}
bool Configure(DeviceCalls& c, DeviceIndex b) {
  return c.ConfigureDio(b, 8, 0xFFFFFFFF, 0xFF);
}
bool SetClocks(DeviceCalls& c, DeviceIndex b) {
  return c.SetStreamClocks(b, 0.0, 1048576.0);
}
bool Close(DeviceCalls& c, DeviceIndex b) {
  return c.CloseStream(b);
}
bool QueryFifo(DeviceCalls& c, DeviceIndex b) {
  // QueryFifoBytes reports failure as an empty optional, so the test is negated to fit the rule
  // that true means failed.
  return !c.QueryFifoBytes(b).has_value();
}

// In the checked calls, 1617 adds a "Disconnected" line and raises the flag of the board's role;
// other codes log one line and raise nothing. Index 17 has neither role and counts as the board
// under test. 0xFFFFFFFF must print as 4294967295, not as -1.
const CallCase kCallCases[] = {
    {"WriteSucceeds", "DIO_WriteAll", 3, 0, Write, {}, false, false},
    {"WriteFailsOnUut",
     "DIO_WriteAll",
     3,
     5,
     Write,
     {"Error 5 while writing DIO on board under test."},
     false,
     false},
    {"ReadRemovedOnReference",
     "DIO_ReadAll",
     0,
     1617,
     Read,
     {"Error 1617 while reading DIO on REFERENCE board.",
      "Disconnected during reading DIO on REFERENCE board."},
     true,
     false},
    {"OpenFailsOnUut",
     "DIO_StreamOpen",
     3,
     31,
     Open,
     {"Error 31 while opening stream on board under test."},
     false,
     false},
    {"ConfigureRemovedOnUut",
     "DIO_ConfigureEx",
     3,
     1617,
     Configure,
     {"Error 1617 while configuring DIO (OutMask=8, TriMask=FF) on board under test.",
      "Disconnected during configuring DIO (OutMask=8, TriMask=FF) on board under test."},
     false,
     true},
    // The stream calls with their own wording: the code unsigned, and a removal marks nothing.
    {"SetClocksFailsOnUut",
     "DIO_StreamSetClocks",
     3,
     5,
     SetClocks,
     {"Error 5 setting clocks on board under test."},
     false,
     false},
    {"CloseRemovedOnReference",
     "DIO_StreamClose",
     0,
     1617,
     Close,
     {"Error 1617 closing stream on REFERENCE board."},
     false,
     false},
    {"CloseCodeIsUnsigned",
     "DIO_StreamClose",
     3,
     0xFFFFFFFF,
     Close,
     {"Error 4294967295 closing stream on board under test."},
     false,
     false},
    {"QueryRemovedOnUut",
     "QueryDeviceInfo",
     3,
     1617,
     QueryFifo,
     {"Error 1617 while querying device info on board under test.",
      "Disconnected during querying device info on board under test."},
     false,
     true},
    {"RemovedOnUnknownIndexCountsAsUut",
     "DIO_WriteAll",
     17,
     1617,
     Write,
     {"Error 1617 while writing DIO on board under test.",
      "Disconnected during writing DIO on board under test."},
     false,
     true},
};

class CheckedCallTest : public DeviceCallsTest, public ::testing::WithParamInterface<CallCase> {};

TEST_P(CheckedCallTest, LogsAndRaisesFlags) {
  const auto& c = GetParam();
  // Code 0 needs no script, as the fake succeeds by default.
  if (c.code != 0) lib.nextResult[c.function] = c.code;
  EXPECT_EQ(c.call(calls, c.board), c.code != 0);
  EXPECT_EQ(Lines(), c.lines);
  EXPECT_EQ(flags.RefDisconnected, c.refFlag);
  EXPECT_EQ(flags.UutDisconnected, c.uutFlag);
}

INSTANTIATE_TEST_SUITE_P(Codes, CheckedCallTest, ::testing::ValuesIn(kCallCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceCallsTest, ConfigureFormatsMasksInHexWithoutPadding) {
  // The masks are 8-bit values and must print as hex digits, not as characters: 0xFF gives FF, and
  // 0 gives a single 0.
  const std::pair<std::uint8_t, std::uint8_t> masks[] = {{7, 0}, {4, 1}, {8, 0xFF}};
  const char* expected[] = {"OutMask=7, TriMask=0", "OutMask=4, TriMask=1",
                            "OutMask=8, TriMask=FF"};
  for (std::size_t i = 0; i < 3; ++i) {
    // The fake uses up a scripted result with one call, so it is set again on each turn. A failure
    // is needed because the masks are quoted in the error line.
    lib.nextResult["DIO_ConfigureEx"] = 5;
    EXPECT_TRUE(calls.ConfigureDio(3, masks[i].first, 0xFFFFFFFF, masks[i].second));
    EXPECT_EQ(lib.lastOutMask, masks[i].first);
    EXPECT_EQ(lib.lastTriMask, masks[i].second);
    EXPECT_EQ(lib.lastData, 0xFFFFFFFFu);
    EXPECT_EQ(Lines().back(), std::string("Error 5 while configuring DIO (") + expected[i] +
                                  ") on board under test.");
  }
}

TEST_F(DeviceCallsTest, ReadSetsValueAndOpenPassesDirection) {
  std::uint32_t value = 1;
  lib.readValue = 0xCAFEF00D;
  EXPECT_FALSE(calls.ReadDio(3, value));
  EXPECT_EQ(value, 0xCAFEF00Du);
  // A failed read leaves the word at 0 when the library wrote nothing.
  lib.nextResult["DIO_ReadAll"] = 5;
  // value still holds 0xCAFEF00D from the read before. The fake writes nothing on failure, so the
  // 0 comes from ReadDio itself.
  EXPECT_TRUE(calls.ReadDio(3, value));
  EXPECT_EQ(value, 0u);

  EXPECT_FALSE(calls.OpenStream(3, true));
  // The direction reaches the library as a full word: all bits set for true, 0 for false.
  EXPECT_EQ(lib.lastStreamOpenArg, 0xFFFFFFFFu);
  EXPECT_FALSE(calls.OpenStream(3, false));
  EXPECT_EQ(lib.lastStreamOpenArg, 0u);
}

TEST_F(DeviceCallsTest, FlagsStayRaisedAfterALaterSuccess) {
  // The script covers the first write only; the second succeeds, and the flag must outlast it.
  lib.nextResult["DIO_WriteAll"] = 1617;
  EXPECT_TRUE(calls.WriteDio(0, 1));
  EXPECT_FALSE(calls.WriteDio(0, 1));
  EXPECT_TRUE(flags.RefDisconnected);
}

TEST_F(DeviceCallsTest, BoardNameComparesWithTheReferenceOnly) {
  EXPECT_EQ(calls.BoardName(0), "REFERENCE board");
  EXPECT_EQ(calls.BoardName(3), "board under test");
  // No board at all and an index without a role both get the name of the board under test.
  EXPECT_EQ(calls.BoardName(kNoBoard), "board under test");
  EXPECT_EQ(calls.BoardName(12), "board under test");
}

TEST_F(DeviceCallsTest, FifoBytesByProductId) {
  const std::pair<std::uint32_t, std::uint32_t> table[] = {
      {0x6A40, 131072}, {0x6A41, 8192}, {0x6A42, 8192}, {0x6A43, 8192}};
  for (const auto& [productId, bytes] : table) {
    // Adding at the same index replaces the board, so one index serves for all four product IDs.
    lib.AddBoard(5, productId);
    EXPECT_EQ(calls.QueryFifoBytes(5), bytes) << std::hex << productId;
  }
  EXPECT_TRUE(Lines().empty());
  // A board whose product ID cannot be read promises nothing: no size is guessed.
  lib.AddBoard(5, 0x6A40, /*readable=*/false);
  // Failure is an empty optional and not a size of 0, so the two cannot be confused.
  EXPECT_EQ(calls.QueryFifoBytes(5), std::nullopt);
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{"Error 31 while querying device info on board under test."}));
}

}  // namespace
}  // namespace station
