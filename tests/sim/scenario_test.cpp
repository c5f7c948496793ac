// Scenario files: what a good one gives, and the one-line message each bad one gets.
#include "sim/scenario.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace station::sim {
namespace {

// Nine faults, each of a different type, in the order in which the test below indexes them.
// Product ids and masks are "0x" hex strings while levels, codes and byte counts are plain
// numbers, so one text covers both ways to write a number.
const char* const kFullExample = R"({
  "timing": "ideal",
  "boards": [
    {"index": 0, "product_id": "0x6A43", "eeprom": "01 D0 01 61"},
    {"index": 1, "product_id": "0x6A40"}
  ],
  "cable": [0, 1],
  "faults": [
    {"type": "input-stuck", "board": 1, "mask": "0x00000020", "level": 1},
    {"type": "line-stuck", "mask": "0x00000100", "level": 0},
    {"type": "lines-crossed", "lines": [8, 9]},
    {"type": "unplug", "board": 1, "after_calls": 500},
    {"type": "call-error", "board": 1, "function": "DIO_WriteAll", "code": 5, "nth": 3, "times": 1},
    {"type": "stream-stall", "board": 0},
    {"type": "short-transfer", "board": 0, "bytes": 4096, "times": 1},
    {"type": "byte-count", "board": 0, "bytes": 9999, "times": 1},
    {"type": "fifo-bytes", "board": 1, "bytes": 16384}
  ]
})";

TEST(ScenarioTest, TheFullExampleGivesItsBench) {
  const ScenarioResult result = ParseScenario(kFullExample, "full.json");
  // ASSERT leaves the test here if parsing failed, printing the parser's message, so the
  // dereference below cannot meet an empty config.
  ASSERT_TRUE(result.config) << result.error;
  const BenchConfig& config = *result.config;

  EXPECT_EQ(config.timing, Timing::Ideal);
  ASSERT_EQ(config.boards.size(), 2u);
  EXPECT_EQ(config.boards[0].productId, 0x6A43u);
  // The text is split at its blanks, and each pair of hex digits becomes one byte.
  EXPECT_EQ(config.boards[0].eeprom, (std::vector<std::uint8_t>{0x01, 0xD0, 0x01, 0x61}));
  EXPECT_EQ(config.boards[1].index, 1u);
  // A board without an eeprom key is good and gets no bytes. A key that holds only blanks is
  // refused instead (EmptyEeprom below).
  EXPECT_TRUE(config.boards[1].eeprom.empty());
  // An empty optional never equals a pair, so this fails for a missing cable as well as for a
  // wrong one.
  EXPECT_EQ(config.cable, (std::pair<DeviceIndex, DeviceIndex>{0, 1}));
  // The count must hold before f[0] to f[8] are read; ASSERT keeps a short list from being indexed
  // past its end.
  ASSERT_EQ(config.faults.size(), 9u);
  const auto& f = config.faults;
  EXPECT_EQ(f[0].type, FaultType::InputStuck);
  EXPECT_EQ(f[0].mask, 0x20u);
  EXPECT_EQ(f[0].level, 1);
  EXPECT_EQ(f[1].type, FaultType::LineStuck);
  EXPECT_EQ(f[1].mask, 0x100u);
  EXPECT_EQ(f[2].lines, (std::array<int, 2>{8, 9}));
  EXPECT_EQ(f[3].afterCalls, 500u);
  EXPECT_EQ(f[4].function, "DIO_WriteAll");
  EXPECT_EQ(f[4].code, 5u);
  // Third call, not the default of 1, so a parser that ignored the key would be caught.
  EXPECT_EQ(f[4].nth, 3u);
  EXPECT_EQ(f[5].type, FaultType::StreamStall);
  EXPECT_EQ(f[5].board, 0u);
  EXPECT_EQ(f[6].bytes, 4096u);
  EXPECT_EQ(f[7].type, FaultType::ByteCount);
  EXPECT_EQ(f[7].bytes, 9999u);
  EXPECT_EQ(f[8].type, FaultType::FifoBytes);
  EXPECT_EQ(f[8].bytes, 16384u);
}

// Leaves out timing, cable, nth and times. The boards are listed as 5, 2, 9, out of index order,
// so that the default cable shows which order it follows.
TEST(ScenarioTest, LeftOutKeysTakeTheirDefaults) {
  const ScenarioResult result = ParseScenario(
      R"({"boards": [{"index": 5, "product_id": 27200}, {"index": 2, "product_id": "0x6a43"},
                     {"index": 9, "product_id": 1}],
          "faults": [{"type": "call-error", "board": 2, "function": "DIO_ReadAll", "code": 1},
                     {"type": "short-transfer", "board": 5, "bytes": "0x10"}]})",
      "defaults.json");
  ASSERT_TRUE(result.config) << result.error;
  const BenchConfig& config = *result.config;

  EXPECT_EQ(config.timing, Timing::Realistic);
  // The plain number 27200 is 0x6A40: 27136 (0x6A00) plus 64.
  EXPECT_EQ(config.boards[0].productId, 0x6A40u);
  // Lower-case hex digits are read like upper-case ones.
  EXPECT_EQ(config.boards[1].productId, 0x6A43u);
  // The cable joins the first two boards as listed, in that order: not the two lowest indexes,
  // which would give {2, 5}. Board 9 stays off it.
  EXPECT_EQ(config.cable, (std::pair<DeviceIndex, DeviceIndex>{5, 2}));
  EXPECT_EQ(config.faults[0].nth, 1u);
  EXPECT_EQ(config.faults[0].times, 1u);
  // A byte count may be a hex string too: "0x10" is 16.
  EXPECT_EQ(config.faults[1].bytes, 16u);
  EXPECT_EQ(config.faults[1].times, 1u);
}

// The default cable needs two boards; with one, the scenario is still good and the cable stays
// empty.
TEST(ScenarioTest, ABenchOfOneBoardHasNoCable) {
  const ScenarioResult result =
      ParseScenario(R"({"boards": [{"index": 3, "product_id": "0x6A43"}]})", "one.json");
  ASSERT_TRUE(result.config) << result.error;

  EXPECT_FALSE(result.config->cable);
}

// The largest values that a bench can use are taken, and so is a UTF-8 byte-order mark (editors on
// Windows write one).
TEST(ScenarioTest, ValuesAtTheLimitsAndAByteOrderMarkAreTaken) {
  std::string faults;
  // Each entry ends in a comma, so the two faults appended below complete the list: 254 + 2 = 256,
  // the most that is taken. MoreFaultsThanABenchCanUse has one more and is refused.
  for (int n = 0; n < 254; ++n) faults += R"({"type": "stream-stall", "board": 0}, )";
  // The two ends of the range for a FIFO: one 512-byte frame, and 0x100000, which is 1048576
  // bytes.
  faults += R"({"type": "fifo-bytes", "board": 0, "bytes": 512},
               {"type": "fifo-bytes", "board": 1, "bytes": "0x100000"})";
  std::string eeprom = "01 D0 01 61";
  // Starts at 4 because four bytes are there already; 252 more make the 256 that a board's EEPROM
  // holds.
  for (int n = 4; n < 256; ++n) eeprom += " FF";
  // The mark's last escape ends at the brace only because a brace is no hex digit: a hex escape
  // runs on through every hex digit that follows it. Text beginning with a digit or a letter from
  // a to f would need a separate literal.
  const ScenarioResult result = ParseScenario(
      "\xEF\xBB\xBF{\"boards\": [{\"index\": 0, \"product_id\": \"0xFFFF\", \"eeprom\": \"" +
          eeprom + "\"}, {\"index\": 1, \"product_id\": 1}], \"faults\": [" + faults + "]}",
      "limits.json");
  ASSERT_TRUE(result.config) << result.error;

  EXPECT_EQ(result.config->boards[0].productId, 0xFFFFu);
  EXPECT_EQ(result.config->boards[0].eeprom.size(), 256u);
  ASSERT_EQ(result.config->faults.size(), 256u);
  // The list keeps its order, so the two FIFO faults are the last two entries, 254 and 255.
  EXPECT_EQ(result.config->faults[254].bytes, 512u);
  EXPECT_EQ(result.config->faults[255].bytes, 1048576u);
}

// One bad scenario and the message it must get.
struct BadCase {
  // Becomes the last part of the test's name, so it must be unique in the list and hold only
  // characters that GoogleTest takes in a name.
  std::string name;
  std::string json;
  // Only the part after the file's name; the test puts the common beginning in front.
  std::string message;

  // GoogleTest finds this through the argument's type and prints the name when a case fails.
  // Otherwise it would dump the object, whose json is over 1 MiB in one case.
  friend void PrintTo(const BadCase& c, std::ostream* out) { *out << c.name; }
};

class BadScenario : public ::testing::TestWithParam<BadCase> {};

// The text is parsed under a made-up name, with no file behind it. The whole message is compared,
// so a change to the parser's wording must be made in the cases below too.
TEST_P(BadScenario, IsRefusedWithOneLineNamingTheFileAndTheProblem) {
  const ScenarioResult result = ParseScenario(GetParam().json, "x.json");

  EXPECT_FALSE(result.config);
  EXPECT_EQ(result.error, "scenario file 'x.json': " + GetParam().message);
  // Equality alone would let through a line break that had been written into the expected message
  // as well; this check does not.
  EXPECT_EQ(result.error.find('\n'), std::string::npos);
}

// A good board list, for the cases whose problem lies elsewhere.
const std::string kTwo =
    R"("boards": [{"index": 0, "product_id": "0x6A43"}, {"index": 1, "product_id": "0x6A40"}])";

// Nested(3) gives "[[[]]]". Levels count from the top of the file: Nested(63) under timing lies
// within one object, so it makes 64, is allowed, and fails only as a timing value. Nested(64) in a
// board lies within an object, a list and an object, which makes 67 and is too deep. Nested(65)
// alone is one too many.
std::string Nested(std::size_t levels, const std::string& inside = {}) {
  return std::string(levels, '[') + inside + std::string(levels, ']');
}

// A scenario that is good but for the number of its faults. Every entry is the same, since only
// the count matters.
std::string Faults(int count) {
  std::string list;
  // The separator goes before each entry but the first, as JSON allows no comma after the last.
  for (int n = 0; n < count; ++n)
    list += std::string(n ? ", " : "") + R"({"type": "stream-stall", "board": 0})";
  return "{" + kTwo + R"(, "faults": [)" + list + "]}";
}

// Puts the text into the JSON as it stands, so a hex string must bring its own quotes. The range
// is checked before the frame size: 1 is reported as outside the range, while 0x3E8 (1000) is
// within it and fails as 1.95 frames. 1049088 is 2049 whole frames, so only the upper limit
// refuses it.
std::string FifoBytes(const std::string& bytes) {
  return "{" + kTwo + R"(, "faults": [{"type": "fifo-bytes", "board": 1, "bytes": )" + bytes +
         "}]}";
}

// The largest file taken, in bytes. The case for a larger one pads a good scenario with this many
// spaces, which JSON permits, so nothing but its size is wrong; its length is the padding, kTwo
// and two braces.
constexpr std::size_t kMiB = 1024 * 1024;

// Each case has one problem, and its message shows how problems are reported. Board entries and
// faults are counted from 1, unlike board indexes, which start at 0. A faulty value is quoted as
// JSON, strings with their quotes, and cut after 40 characters: 40 brackets, or a quote and 39
// letters. A number given as a hex string is quoted as that string, not as its value. The lambda
// at the end takes each test's name from its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadScenario,
    ::testing::Values(
        BadCase{"MalformedJson", "{\n  \"boards\": [\n}", "malformed JSON at line 3, column 1"},
        BadCase{"NotAnObject", "[1, 2]", "the top level is not an object"},
        BadCase{"UnknownKey", "{" + kTwo + R"(, "cables": [0, 1]})", "unknown key \"cables\""},
        BadCase{"NoBoards", R"({"timing": "ideal"})", "no boards"},
        BadCase{"BadTiming", "{" + kTwo + R"(, "timing": "fast"})",
                "timing: \"fast\" is neither \"ideal\" nor \"realistic\""},
        BadCase{"BoardsNotAList", R"({"boards": {"index": 0}})",
                "boards: {\"index\":0} is not a list"},
        BadCase{"IndexOutsideTheBench", R"({"boards": [{"index": 32, "product_id": 1}]})",
                "board entry 1: index 32 is outside 0..31"},
        BadCase{"NegativeIndex", R"({"boards": [{"index": -1, "product_id": 1}]})",
                "board entry 1: index -1 is not a number (a whole number, or a \"0x\" hex string)"},
        BadCase{"DuplicateIndex", R"({"boards": [{"index": 4, "product_id": 1},
                                                 {"index": 4, "product_id": 2}]})",
                "board entry 2: index 4 is listed twice"},
        BadCase{"NoProductId", R"({"boards": [{"index": 0}]})", "board entry 1: no product_id"},
        BadCase{"BadHexNumber", R"({"boards": [{"index": 0, "product_id": "0x6G40"}]})",
                "board entry 1: product_id \"0x6G40\" is not a number (a whole number, or a "
                "\"0x\" hex string)"},
        BadCase{"FractionalNumber", R"({"boards": [{"index": 0.5, "product_id": 1}]})",
                "board entry 1: index 0.5 is not a number (a whole number, or a \"0x\" hex "
                "string)"},
        BadCase{"ProductIdTooWide", R"({"boards": [{"index": 0, "product_id": "0x10000"}]})",
                "board entry 1: product_id \"0x10000\" is outside 0..65535"},
        BadCase{"NegativeZeroIndex", R"({"boards": [{"index": -0, "product_id": 1}]})",
                "board entry 1: index -0 is not a number (a whole number, or a \"0x\" hex "
                "string)"},
        BadCase{"NumberTooLargeToRead", R"({"boards": [{"index": 1e400, "product_id": 1}]})",
                "a number too large to read"},
        BadCase{"UnknownBoardKey", R"({"boards": [{"index": 0, "product_id": 1, "name": "a"}]})",
                "board entry 1: unknown key \"name\""},
        BadCase{"BadEeprom", R"({"boards": [{"index": 0, "product_id": 1, "eeprom": "01 D"}]})",
                "board entry 1: eeprom \"D\" is not a hex byte (two hex digits)"},
        BadCase{"EmptyEeprom", R"({"boards": [{"index": 0, "product_id": 1, "eeprom": "  "}]})",
                "board entry 1: eeprom is empty (leave it out for an EEPROM that holds nothing)"},
        BadCase{"EepromLongerThanABoards",
                R"({"boards": [{"index": 0, "product_id": 1, "eeprom": ")" +
                    [] {
                      // Called on the spot to build the text inside the list: 257 bytes, one more
                      // than a board's EEPROM holds.
                      std::string bytes;
                      // The blank after the last byte adds nothing to the count, so the message
                      // says 257.
                      for (int n = 0; n < 257; ++n) bytes += "00 ";
                      return bytes;
                    }() +
                    R"("}]})",
                "board entry 1: eeprom has 257 bytes; a board's holds 256"},
        BadCase{"KeyGivenTwice", R"({"boards": [], "boards": [{"index": 0, "product_id": 1}]})",
                "key \"boards\" is given twice"},
        BadCase{"BoardKeyGivenTwice", R"({"boards": [{"index": 0, "product_id": 1},
                                                     {"index": 1, "product_id": 1, "index": 2}]})",
                "board entry 2: key \"index\" is given twice"},
        BadCase{"FaultKeyGivenTwice",
                "{" + kTwo + R"(, "faults": [{"type": "stream-stall", "board": 0, "board": 1}]})",
                "fault 1: key \"board\" is given twice"},
        BadCase{"NestedDeeperThanAnyBench",
                R"({"timing": )" + Nested(100000) + R"(, "boards": []})",
                "timing: nested deeper than 64 levels"},
        BadCase{"NestedDeeperInABoard",
                R"({"boards": [{"index": 0, "product_id": 1}, {"index": )" + Nested(64) + "}]}",
                "board entry 2: nested deeper than 64 levels"},
        BadCase{"NestedDeeperAtTheTop", Nested(65), "nested deeper than 64 levels"},
        BadCase{"DeepValueQuotedShort", R"({"timing": )" + Nested(63) + R"(, "boards": []})",
                "timing: " + std::string(40, '[') + "... is neither \"ideal\" nor \"realistic\""},
        BadCase{"LongValueQuotedShort",
                R"({"timing": ")" + std::string(100000, 'x') + R"(", "boards": []})",
                "timing: \"" + std::string(39, 'x') + "... is neither \"ideal\" nor \"realistic\""},
        BadCase{
            "LargerThanAnyBenchNeeds", "{" + kTwo + "}" + std::string(kMiB, ' '),
            "the file is larger than 1 MiB (" + std::to_string(kMiB + 2 + kTwo.size()) + " bytes)"},
        BadCase{"CableToAMissingBoard", "{" + kTwo + R"(, "cable": [0, 7]})",
                "cable: board 7 is not on the bench"},
        BadCase{"CableOfOneBoard", "{" + kTwo + R"(, "cable": [1, 1]})",
                "cable: both ends are board 1"},
        BadCase{"FaultOnAMissingBoard",
                "{" + kTwo + R"(, "faults": [{"type": "stream-stall", "board": 0},
                                              {"type": "stream-stall", "board": 7}]})",
                "fault 2: board 7 is not on the bench"},
        BadCase{"UnknownFaultType", "{" + kTwo + R"(, "faults": [{"type": "melt", "board": 0}]})",
                "fault 1: unknown type \"melt\""},
        BadCase{"FaultWithoutType", "{" + kTwo + R"(, "faults": [{"board": 0}]})",
                "fault 1: no type"},
        BadCase{"KeyTheFaultTypeDoesNotTake",
                "{" + kTwo + R"(, "faults": [{"type": "line-stuck", "board": 0, "mask": 1,
                                               "level": 0}]})",
                "fault 1: unknown key \"board\" for line-stuck"},
        BadCase{"MissingFaultKey",
                "{" + kTwo + R"(, "faults": [{"type": "input-stuck", "board": 0, "level": 0}]})",
                "fault 1: input-stuck needs mask"},
        BadCase{"UnknownFunction", "{" + kTwo + R"(, "faults": [{"type": "call-error", "board": 0,
                                               "function": "DIO_Melt", "code": 5}]})",
                "fault 1: unknown function \"DIO_Melt\""},
        BadCase{"FunctionThatNamesNoBoard",
                "{" + kTwo + R"(, "faults": [{"type": "call-error", "board": 0,
                                               "function": "GetDevices", "code": 5}]})",
                "fault 1: function \"GetDevices\" names no board, so it cannot be made to fail"},
        BadCase{"CallErrorThatSucceeds",
                "{" + kTwo + R"(, "faults": [{"type": "call-error", "board": 0,
                                               "function": "DIO_ReadAll", "code": 0}]})",
                "fault 1: code 0 means success: a failing call needs another code"},
        BadCase{"FifoOfNoBytes", FifoBytes("0"), "fault 1: bytes 0 is outside 512..1048576"},
        BadCase{"FifoOfOneByte", FifoBytes("1"), "fault 1: bytes 1 is outside 512..1048576"},
        BadCase{"FifoOfPartFrames", FifoBytes("\"0x3E8\""),
                "fault 1: bytes \"0x3E8\" is not a whole number of 512-byte frames"},
        BadCase{"FifoLargerThanABoards", FifoBytes("1049088"),
                "fault 1: bytes 1049088 is outside 512..1048576"},
        BadCase{"MoreFaultsThanABenchCanUse", Faults(257),
                "faults: 257 faults, more than the 256 a bench can use"},
        BadCase{"LevelNotABit",
                "{" + kTwo + R"(, "faults": [{"type": "line-stuck", "mask": 1, "level": 2}]})",
                "fault 1: level 2 is outside 0..1"},
        BadCase{"NthZero",
                "{" + kTwo + R"(, "faults": [{"type": "call-error", "board": 0, "code": 5,
                                               "function": "DIO_ReadAll", "nth": 0}]})",
                "fault 1: nth 0 is outside 1..4294967295"},
        BadCase{"LineOutsideTheCable",
                "{" + kTwo + R"(, "faults": [{"type": "lines-crossed", "lines": [8, 32]}]})",
                "fault 1: line 32 is outside 0..31"},
        BadCase{"OneLineCrossed",
                "{" + kTwo + R"(, "faults": [{"type": "lines-crossed", "lines": [8]}]})",
                "fault 1: lines [8] is not a list of two lines"}),
    [](const auto& info) { return info.param.name; });

// A missing file comes back as an ordinary result with an error, in the same form as a parsing
// problem, and not as an exception.
TEST(ScenarioFileTest, AFileThatIsNotThereCannotBeRead) {
  const ScenarioResult result = LoadScenarioFile("/nonexistent/bench.json");

  EXPECT_FALSE(result.config);
  EXPECT_EQ(result.error, "scenario file '/nonexistent/bench.json': cannot be read");
}

// The same message as for parsed text, but with the path that the caller gave in place of a short
// name.
TEST(ScenarioFileTest, AFileIsReadAndNamedInItsMessage) {
  const auto file = std::filesystem::path(::testing::TempDir()) / "sim_scenario_bad.json";
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // the file is loaded.
  std::ofstream(file) << R"({"boards": [{"index": 0}]})";

  const ScenarioResult result = LoadScenarioFile(file);
  // Removed before the check, so that a failure leaves no file behind.
  std::filesystem::remove(file);

  EXPECT_EQ(result.error, "scenario file '" + file.string() + "': board entry 1: no product_id");
}

TEST(ScenarioFileTest, AFileLargerThanAnyBenchNeedsIsRefusedUnread) {
  const auto file = std::filesystem::path(::testing::TempDir()) / "sim_scenario_huge.json";
  // The file must exist before it can be resized, and this temporary stream has closed it by then.
  std::ofstream(file) << "{";
  // 50 times 1048576 is 52428800, the size that the message must give.
  std::filesystem::resize_file(file, 50 * kMiB);  // sparse: no disk used

  const ScenarioResult result = LoadScenarioFile(file);
  std::filesystem::remove(file);

  // A brace followed by zero bytes is malformed JSON too, so getting this message shows that the
  // size is judged before the text.
  EXPECT_EQ(result.error, "scenario file '" + file.string() +
                              "': the file is larger than 1 MiB (52428800 bytes)");
}

// Guards the scenario files in the folder that the build names, so a stricter parser cannot
// quietly leave one of them unusable.
TEST(ScenarioFileTest, EveryShippedScenarioLoads) {
  int files = 0;
  // Looks at this folder only, not at folders within it.
  for (const auto& entry : std::filesystem::directory_iterator(STATION_SCENARIOS_DIR)) {
    if (entry.path().extension() != ".json") continue;
    ++files;
    const ScenarioResult result = LoadScenarioFile(entry.path());
    // EXPECT, not ASSERT, so one bad file does not hide the next; the error names the file.
    EXPECT_TRUE(result.config) << result.error;
  }
  // Without this, an empty folder would pass with nothing checked.
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace station::sim
