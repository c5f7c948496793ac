// The report page from the records server: the same page as from a local file of the same
// records, and the stations' figures (per day, first failure, line and FIFO check) the same from
// the server's SQL as from SQLite's, under every filter.
#include <gtest/gtest.h>

#include "forwarder_fixture.h"
#include "records/report/report_page.h"
#include "records/server/postgres_record_store.h"

namespace station::testing {
namespace {

// Three stations (one named so that byte order and a locale's order differ), FIFO warnings and a
// match, a board unplugged in a failing stage, a lock-up, a board that never answered.
std::vector<records::RunRecord> Records() {
  records::RunRecord unplugged = StuckLineRecord("2026-12-16T10:00:00.000Z");
  unplugged.identity.host = "bench-7";
  unplugged.outcome.ending = RunEnding::Disconnection;
  unplugged.outcome.slowDio = {{1, 0, 0, 0, 0, true}};
  unplugged.outcome.stages.resize(3);
  records::RunRecord lockedUp = PassingRecord("2026-12-16T11:00:00.000Z");
  lockedUp.identity.host = "bench-7";
  lockedUp.outcome.verdict = RunVerdict::Fail;
  lockedUp.outcome.ending = RunEnding::LockUp;
  lockedUp.outcome.uut.productId.reset();
  lockedUp.outcome.stages = {{"Basic Config", StageVerdict::Pass}};
  records::RunRecord matched = PassingRecord("2026-12-14T07:00:00.000Z");
  matched.identity.host = "Bench-10";
  matched.outcome.fifo = FifoCheckResult{FifoVerdict::Match, 131072, 131072};
  matched.outcome.stages.push_back({"FIFO check", StageVerdict::Pass});
  records::RunRecord short_fifo = FastDioRecord("2026-12-14T08:00:00.000Z");
  short_fifo.identity.host = "Bench-10";
  short_fifo.outcome.uut.productId = 0x6A41;
  return {PassingRecord(), StuckLineRecord(), FastDioRecord(), HeldLineRecord(),
          unplugged,       lockedUp,          matched,         short_fifo};
}

// The same records in a station's file and on the server, as its forwarder would have put them.
class ReportOnServerTest : public ForwarderTest {
 protected:
  void SetUp() override {
    ForwarderTest::SetUp();
    if (IsSkipped()) return;
    std::vector<records::RunRecord> kept = Records();
    for (records::RunRecord& record : kept) record.identity.uuid = records::NewUuid();
    ASSERT_TRUE(records::SqliteRecordStore(file, records::OpenMode::ReadWrite).SaveAll(kept).value);
    const auto onServer = records::PostgresRecordStore(database).SaveAll(kept);
    ASSERT_TRUE(onServer.value) << onServer.error;
  }
};

records::RecordFilter Since(const char* time) {
  records::RecordFilter filter;
  filter.since = time;
  return filter;
}

records::RecordFilter OfStation(const char* name) {
  records::RecordFilter filter;
  filter.station = name;
  return filter;
}

records::RecordFilter UnknownProduct() {
  records::RecordFilter filter;
  filter.productUnknown = true;
  return filter;
}

TEST_F(ReportOnServerTest, StationFiguresAreTheLocalFilesUnderEveryFilter) {
  records::SqliteRecordStore local(file, records::OpenMode::ReadOnly);
  records::PostgresRecordStore server(database);
  for (const records::RecordFilter& filter :
       {records::RecordFilter{}, Since("2026-12-16"), OfStation("bench-7"), UnknownProduct()}) {
    for (const records::StationSplit split :
         {records::StationSplit::Day, records::StationSplit::FirstFailure,
          records::StationSplit::Line, records::StationSplit::FifoCheck}) {
      const auto onFile = local.ByStationAnd(filter, split);
      const auto onServer = server.ByStationAnd(filter, split);
      ASSERT_TRUE(onFile.value) << onFile.error;
      ASSERT_TRUE(onServer.value) << onServer.error;
      EXPECT_EQ(*onServer.value, *onFile.value) << static_cast<int>(split);
    }
  }
}

TEST_F(ReportOnServerTest, IsThePageOfTheLocalFile) {
  records::SqliteRecordStore local(file, records::OpenMode::ReadOnly);
  records::PostgresRecordStore server(database);
  const records::ReportRequest request{{}, "records", "2026-12-17T12:00:00.000Z"};
  const auto onFile = records::ReportPage(local, request);
  const auto onServer = records::ReportPage(server, request);
  ASSERT_TRUE(onFile.value) << onFile.error;
  ASSERT_TRUE(onServer.value) << onServer.error;
  EXPECT_EQ(*onServer.value, *onFile.value);
}

}  // namespace
}  // namespace station::testing
