// The JSON a downstream tool reads: the keys it relies on, numbers as numbers, text as UTF-8.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "records/record_json.h"
#include "records/tool/record_export.h"
#include "records/utf8_text.h"
#include "sample_records.h"

namespace station::testing {
namespace {

// What `export --format csv` writes for this one record.
std::string CsvOf(const records::RunRecord& record) {
  std::ostringstream out;
  // The header goes first because the byte order mark is part of it, and it ends in CR LF, which
  // the formula test uses to find where the row begins.
  records::CsvHeader(out);
  records::CsvRow(record, out);
  return out.str();
}

TEST(RecordJson, HoldsTheAgreedKeysWithNumbersAndUtf8Text) {
  records::RunRecord record = FastDioRecord();
  record.identity.id = 7;
  // Neither byte is valid UTF-8 here, so both are read as Windows-1252: 0xE9 becomes U+00E9 and
  // 0x80 becomes the euro sign, U+20AC, as the last check expects.
  record.outcome.resultPane = {"Overall: FAIL", "caf\xE9 \x80"};
  const auto json = nlohmann::json::parse(records::RecordJson(record));

  for (const char* key : {"id", "started", "ended", "host", "simulated", "reference", "uut",
                          "options", "overall", "stages", "slow_dio", "fast_dio", "result_pane"}) {
    EXPECT_TRUE(json.contains(key)) << key;
  }
  // A json value compares by type as well as content: the text "7" would not equal 7, nor would 1
  // equal true, so these checks also pin the types.
  EXPECT_EQ(json["id"], 7);
  EXPECT_EQ(json["simulated"], true);
  // Braces around pairs that each start with a string build an object; the plain list of numbers
  // below builds an array.
  EXPECT_EQ(json["reference"], (nlohmann::json{{"index", 0}, {"product_id", "0x6A43"}}));
  EXPECT_EQ(json["overall"], "FAIL");
  EXPECT_EQ(json["options"]["tests"], (nlohmann::json{0, 1, 2, 3}));
  EXPECT_EQ(json["stages"].back(),
            (nlohmann::json{{"name", "FIFO check"}, {"verdict", "WARNING"}}));
  EXPECT_EQ(json["slow_dio"][0]["stuck_low"], 0);
  EXPECT_EQ(json["fast_dio"][0], (nlohmann::json{{"test", 0},
                                                 {"verdict", "FAIL"},
                                                 {"mismatches", 4096},
                                                 {"high_mask", 4},
                                                 {"low_mask", 0}}));
  EXPECT_EQ(json["fifo_check"]["verdict"], "mismatch");
  EXPECT_EQ(json["result_pane"][1], "caf\u00E9 \u20AC");
}

TEST(ExportCsv, QuotesFieldsThatHoldSeparators) {
  records::RunRecord record = PassingRecord();
  record.identity.host = "line \"A\", bench 3";
  // The commas on both sides show that the quotes enclose the whole field: one pair around it, and
  // each quote inside doubled.
  EXPECT_THAT(CsvOf(record), ::testing::HasSubstr(",\"line \"\"A\"\", bench 3\","));
}

TEST(ExportCsv, TextThatASpreadsheetWouldRunIsKeptAsTextAndNumbersStayNumbers) {
  // Each text column given a value that a spreadsheet would take for a formula.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
      {"+1+2", "\"'+1+2\""},
      {"-2+3", "\"'-2+3\""},
      {"@SUM(A1)", "\"'@SUM(A1)\""},
      {"bench=3", "bench=3"},
  };
  for (const auto& [text, field] : cases) {
    records::RunRecord record = PassingRecord();
    record.identity.host = text;
    record.identity.scenario = text;
    record.identity.durationMs = -5;  // a number: never guarded
    const std::string csv = CsvOf(record);
    // Cuts off the header line, so that a match can come only from the record's own row.
    const std::string row = csv.substr(csv.find("\r\n") + 2);
    // The neighbouring number anchors each match to one column. The -5 must stay bare although it
    // starts with a minus, like the guarded text "-2+3".
    EXPECT_THAT(row, ::testing::HasSubstr(",-5," + field + ",")) << text;  // duration, host
    EXPECT_THAT(row, ::testing::HasSubstr(",1," + field + ",")) << text;   // simulated, scenario
  }
}

TEST(ExportCsv, StartsWithAByteOrderMarkForSpreadsheets) {
  EXPECT_THAT(CsvOf(PassingRecord()), ::testing::StartsWith("\xEF\xBB\xBFid,uuid,started,"));
}

TEST(RecordJson, TextThatIsNotUtf8IsReadAsWindows1252) {
  records::RunRecord record = PassingRecord();
  // The literal is split because "f" is a hex digit: unsplit, the escape would run on into "fung"
  // and no longer mean the byte 0xFC.
  record.identity.scenario =
      "pr\xFC"
      "fung-caf\xE9.json";                // a Latin-1 file name
  record.identity.host = "b\xC3\xA9nch";  // UTF-8 already: kept as it is
  const std::string line = records::RecordJson(record);
  EXPECT_TRUE(records::IsUtf8(line));
  const auto json = nlohmann::json::parse(line);
  EXPECT_EQ(json["scenario"], "pr\u00FCfung-caf\u00E9.json");
  EXPECT_EQ(json["host"], "b\u00E9nch");

  const std::string csv = CsvOf(record);
  EXPECT_TRUE(records::IsUtf8(csv));
  EXPECT_THAT(csv, ::testing::HasSubstr("pr\u00FCfung-caf\u00E9.json"));
}

TEST(RecordJson, ALineReadsBackAsTheWholeRecord) {
  records::RunRecord record = FastDioRecord();
  record.identity.uuid = "0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9";
  record.outcome.lockUp = {LockedThreads::Writer, 0, "reference board"};
  record.outcome.slowDio.push_back({3, 9, 0, 0, 0, true});
  // One slow result without held lines and one with them, so both states of the optional field
  // make the round trip.
  record.outcome.slowDio.push_back({4, 0, 0, 0, 0, false, HeldLines{0x00100000, 0x10000000}});
  // Equality below needs the reader to turn the line's UTF-8 back into these single bytes, even
  // 0x81 and 0x9D, to which Windows-1252 assigns no character.
  record.outcome.resultPane = {"Overall: FAIL", "caf\xE9 \x80\x81\x9D"};
  record.outcome.detailPane = {"detail \xB0"};
  std::string error;
  // A station's own record, and one from a server with the name its station forwards under.
  for (const std::optional<std::string>& station : {std::optional<std::string>(), {"line2-a"}}) {
    record.identity.station = station;
    // The second argument puts the detail pane into the line; without it, as further down, the
    // pane reads back empty.
    const auto back = records::RecordFromJson(records::RecordJson(record, true), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, record);
  }

  const auto withoutDetail = records::RecordFromJson(records::RecordJson(record), error);
  ASSERT_TRUE(withoutDetail);
  EXPECT_TRUE(withoutDetail->outcome.detailPane.empty());
}

TEST(RecordJson, AnOlderExportsNumericProductIdReadsBack) {
  records::RunRecord record = PassingRecord();
  std::string line = records::RecordJson(record);
  const std::string hex = "\"product_id\":\"0x6A40\"";
  // 27200 is 0x6A40 in decimal. If the hex form were not in the line, replace would throw at npos,
  // so the test cannot pass on an unchanged line.
  line.replace(line.find(hex), hex.size(), "\"product_id\":27200");
  // From before the held lines were checked: no such fields, read as not checked.
  for (const std::string held : {",\"held_low\":null", ",\"held_high\":null"}) {
    // Repeats because every slow result may carry the field. The leading comma goes with it, which
    // keeps the rest valid JSON.
    for (auto at = line.find(held); at != std::string::npos; at = line.find(held)) {
      line.erase(at, held.size());
    }
  }
  std::string error;
  const auto back = records::RecordFromJson(line, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->outcome.uut.productId, 0x6A40u);
  ASSERT_FALSE(back->outcome.slowDio.empty());
  EXPECT_EQ(back->outcome.slowDio[0].held, std::nullopt);
  // Well-formed JSON that does not make a record gives no record at all, and a reason in error.
  EXPECT_FALSE(records::RecordFromJson("{\"started\": 3}", error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace station::testing
