// A backlog forwarded in batches, each one transaction: the runs saved while the forwarder works
// go before the rest of the history, and the history goes newest first.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "forwarder_fixture.h"

namespace station::testing {
namespace {

using records::Forwarding;
using namespace std::chrono_literals;

TEST(RetryWait, GrowsFromASecondToFourSeconds) {
  const std::vector<std::pair<int, std::chrono::milliseconds>> cases = {
      {1, 1s}, {2, 2s}, {3, 4s}, {4, 4s}, {1000, 4s}};
  for (const auto& [failures, wait] : cases) {
    EXPECT_EQ(records::RetryWait(failures), wait) << failures << " failures";
  }
}

class ForwarderBatchTest : public ForwarderTest {
 protected:
  // `count` records saved in one transaction, as a station's history.
  void SaveHistory(int count) {
    std::vector<records::RunRecord> history;
    for (int i = 0; i < count; ++i) {
      history.push_back(i % 2 == 0 ? PassingRecord() : StuckLineRecord());
      history.back().identity.uuid = records::NewUuid();
    }
    records::SqliteRecordStore store(file, records::OpenMode::ReadWrite);
    ASSERT_TRUE(store.SaveAll(history).value);
  }

  // The local records' numbers in the order the server made them.
  std::vector<std::int64_t> LocalIdsInServerOrder() {
    std::map<std::string, std::int64_t> local;
    RawConnection raw(file);
    std::istringstream ids(raw.Text("SELECT id FROM runs ORDER BY id"));
    std::istringstream uuids(raw.Text("SELECT uuid FROM runs ORDER BY id"));
    std::string id;
    std::string uuid;
    while (std::getline(ids, id) && std::getline(uuids, uuid)) local[uuid] = std::stoll(id);
    std::istringstream onServer(OnServer("SELECT uuid FROM runs ORDER BY id"));
    std::vector<std::int64_t> order;
    while (std::getline(onServer, uuid)) order.push_back(local.at(uuid));
    return order;
  }
};

std::set<std::int64_t> Range(std::int64_t first, std::int64_t last) {
  std::set<std::int64_t> ids;
  for (std::int64_t id = first; id <= last; ++id) ids.insert(id);
  return ids;
}

TEST_F(ForwarderBatchTest, NewRunsGoBeforeTheHistoryWhichGoesNewestFirstInBatches) {
  const int history = 2 * static_cast<int>(records::kRecordsPerBatch) + 100;
  SaveHistory(history);
  // The first batch waits on the server for the test's lock, while two runs are saved.
  records::PostgresConnection lock;
  ASSERT_TRUE(lock.Open(database)) << lock.Error();
  ASSERT_TRUE(lock.Execute("BEGIN; LOCK TABLE runs IN SHARE MODE")) << lock.Error();
  auto forwarder = Forwarder(database);
  while (OnServer("SELECT count(*) FROM pg_stat_activity WHERE application_name = "
                  "'fast-production-test' AND wait_event_type = 'Lock'") != "1") {
    std::this_thread::sleep_for(10ms);
  }
  SaveLocally(2);
  forwarder->RecordSaved();
  ASSERT_TRUE(lock.Execute("COMMIT")) << lock.Error();
  EXPECT_EQ(forwarder->WaitUntilIdle(), Forwarding::Working);

  const auto order = LocalIdsInServerOrder();
  ASSERT_EQ(order.size(), static_cast<std::size_t>(history + 2));
  const auto batch = static_cast<std::int64_t>(records::kRecordsPerBatch);
  const auto segment = [&](std::size_t first, std::size_t count) {
    return std::set<std::int64_t>(order.begin() + static_cast<std::ptrdiff_t>(first),
                                  order.begin() + static_cast<std::ptrdiff_t>(first + count));
  };
  EXPECT_EQ(segment(0, batch), Range(history - batch + 1, history)) << "the newest history first";
  EXPECT_EQ(segment(batch, 2), Range(history + 1, history + 2)) << "then the runs saved meanwhile";
  EXPECT_EQ(segment(batch + 2, batch), Range(101, history - batch)) << "then older history";
  EXPECT_EQ(segment(2 * batch + 2, 100), Range(1, 100));
  EXPECT_EQ(OnServer("SELECT count(DISTINCT xmin::text) FROM runs"), "4")
      << "each batch in one transaction";
  EXPECT_EQ(OnServer("SELECT count(DISTINCT xmin::text) FROM stages"), "4");
  EXPECT_EQ(Forwarded(), std::to_string(history + 2));
  ExpectServerHoldsTheLocalRecords();
  EXPECT_THAT(lines.Lines(), ::testing::IsEmpty());
}

// Records the server holds already (marks lost) in a batch with new ones: each kept once.
TEST_F(ForwarderBatchTest, ABatchOfRecordsPartlyOnTheServerKeepsEachOnce) {
  SaveHistory(10);
  Forwarder(database)->WaitUntilIdle();
  ASSERT_EQ(RawConnection(file).Execute("DELETE FROM forwarded WHERE run_id % 3 = 0"), 0);
  SaveHistory(5);
  EXPECT_EQ(Forwarder(database)->WaitUntilIdle(), Forwarding::Working);
  EXPECT_EQ(OnServer("SELECT count(*) FROM runs"), "15");
  EXPECT_EQ(Forwarded(), "15");
  ExpectServerHoldsTheLocalRecords();
}

}  // namespace
}  // namespace station::testing
