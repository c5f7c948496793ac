// The JSON a downstream tool reads: the keys it relies on, numbers as numbers, text as UTF-8.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "records/record_export.h"
#include "sample_records.h"

namespace station::testing {
namespace {

TEST(RecordJson, HoldsTheAgreedKeysWithNumbersAndUtf8Text) {
  records::RunRecord record = FastDioRecord();
  record.identity.id = 7;
  record.outcome.resultPane = {"Overall: FAIL", "caf\xE9 \x80"};
  const auto json = nlohmann::json::parse(records::RecordJson(record));

  for (const char* key : {"id", "started", "ended", "host", "simulated", "reference", "uut",
                          "options", "overall", "stages", "slow_dio", "fast_dio", "result_pane"}) {
    EXPECT_TRUE(json.contains(key)) << key;
  }
  EXPECT_EQ(json["id"], 7);
  EXPECT_EQ(json["simulated"], true);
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
  std::ostringstream out;
  records::ExportCsv({record}, out);
  EXPECT_THAT(out.str(), ::testing::HasSubstr(",\"line \"\"A\"\", bench 3\","));
}

}  // namespace
}  // namespace station::testing
