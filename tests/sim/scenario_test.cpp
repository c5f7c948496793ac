// Scenario files: what a good one gives, and the one-line message each bad one gets.
#include "sim/scenario.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace station::sim {
namespace {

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
  ASSERT_TRUE(result.config) << result.error;
  const BenchConfig& config = *result.config;

  EXPECT_EQ(config.timing, Timing::Ideal);
  ASSERT_EQ(config.boards.size(), 2u);
  EXPECT_EQ(config.boards[0].productId, 0x6A43u);
  EXPECT_EQ(config.boards[0].eeprom, (std::vector<std::uint8_t>{0x01, 0xD0, 0x01, 0x61}));
  EXPECT_EQ(config.boards[1].index, 1u);
  EXPECT_TRUE(config.boards[1].eeprom.empty());
  EXPECT_EQ(config.cable, (std::pair<DeviceIndex, DeviceIndex>{0, 1}));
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
  EXPECT_EQ(f[4].nth, 3u);
  EXPECT_EQ(f[5].type, FaultType::StreamStall);
  EXPECT_EQ(f[5].board, 0u);
  EXPECT_EQ(f[6].bytes, 4096u);
  EXPECT_EQ(f[7].type, FaultType::ByteCount);
  EXPECT_EQ(f[7].bytes, 9999u);
  EXPECT_EQ(f[8].type, FaultType::FifoBytes);
  EXPECT_EQ(f[8].bytes, 16384u);
}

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
  EXPECT_EQ(config.boards[0].productId, 0x6A40u);
  EXPECT_EQ(config.boards[1].productId, 0x6A43u);
  EXPECT_EQ(config.cable, (std::pair<DeviceIndex, DeviceIndex>{5, 2}));
  EXPECT_EQ(config.faults[0].nth, 1u);
  EXPECT_EQ(config.faults[0].times, 1u);
  EXPECT_EQ(config.faults[1].bytes, 16u);
  EXPECT_EQ(config.faults[1].times, 1u);
}

TEST(ScenarioTest, ABenchOfOneBoardHasNoCable) {
  const ScenarioResult result =
      ParseScenario(R"({"boards": [{"index": 3, "product_id": "0x6A43"}]})", "one.json");
  ASSERT_TRUE(result.config) << result.error;

  EXPECT_FALSE(result.config->cable);
}

struct BadCase {
  std::string name;
  std::string json;
  std::string message;

  friend void PrintTo(const BadCase& c, std::ostream* out) { *out << c.name; }
};

class BadScenario : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadScenario, IsRefusedWithOneLineNamingTheFileAndTheProblem) {
  const ScenarioResult result = ParseScenario(GetParam().json, "x.json");

  EXPECT_FALSE(result.config);
  EXPECT_EQ(result.error, "scenario file 'x.json': " + GetParam().message);
  EXPECT_EQ(result.error.find('\n'), std::string::npos);
}

// A good board list, for the cases whose problem lies elsewhere.
const std::string kTwo =
    R"("boards": [{"index": 0, "product_id": "0x6A43"}, {"index": 1, "product_id": "0x6A40"}])";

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
        BadCase{"ProductIdTooWide", R"({"boards": [{"index": 0, "product_id": "0x100000000"}]})",
                "board entry 1: product_id \"0x100000000\" is outside 0..4294967295"},
        BadCase{"UnknownBoardKey", R"({"boards": [{"index": 0, "product_id": 1, "name": "a"}]})",
                "board entry 1: unknown key \"name\""},
        BadCase{"BadEeprom", R"({"boards": [{"index": 0, "product_id": 1, "eeprom": "01 D"}]})",
                "board entry 1: eeprom \"D\" is not a hex byte (two hex digits)"},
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

TEST(ScenarioFileTest, AFileThatIsNotThereCannotBeRead) {
  const ScenarioResult result = LoadScenarioFile("/nonexistent/bench.json");

  EXPECT_FALSE(result.config);
  EXPECT_EQ(result.error, "scenario file '/nonexistent/bench.json': cannot be read");
}

TEST(ScenarioFileTest, AFileIsReadAndNamedInItsMessage) {
  const auto file = std::filesystem::path(::testing::TempDir()) / "sim_scenario_bad.json";
  std::ofstream(file) << R"({"boards": [{"index": 0}]})";

  const ScenarioResult result = LoadScenarioFile(file);
  std::filesystem::remove(file);

  EXPECT_EQ(result.error, "scenario file '" + file.string() + "': board entry 1: no product_id");
}

TEST(ScenarioFileTest, EveryShippedScenarioLoads) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(STATION_SCENARIOS_DIR)) {
    if (entry.path().extension() != ".json") continue;
    ++files;
    const ScenarioResult result = LoadScenarioFile(entry.path());
    EXPECT_TRUE(result.config) << result.error;
  }
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace station::sim
