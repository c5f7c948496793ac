// A station's local file with records in it and its forwarder to the tests' own server, a clock
// that the test moves, and the lines the forwarder says.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "line_sink.h"
#include "raw_connection.h"
#include "records/journal/record_forwarder.h"
#include "records/record_uuid.h"
#include "records/sqlite/sqlite_record_store.h"
#include "records/tool/records_tool.h"
#include "records_server.h"
#include "sample_records.h"
#include "test_folder.h"

namespace station::testing {

// A steady clock that moves only when the test moves it.
class TestClock {
 public:
  records::ForwarderClock Clock() {
    return [this] {
      return std::chrono::steady_clock::time_point(std::chrono::milliseconds(now_.load()));
    };
  }
  void Advance(std::chrono::milliseconds by) { now_ += by.count(); }

 private:
  std::atomic<std::int64_t> now_{3600000};  // milliseconds
};

// A station's local file with records in it, and its forwarder to the test's database.
class ForwarderTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped()) return;
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(records::RunRecordsTool({"--server", database, "init"}, "", out, err), 0)
        << err.str();
  }

  void SaveLocally(int count) {
    records::SqliteRecordStore store(file, records::OpenMode::ReadWrite);
    for (int i = 0; i < count; ++i) {
      records::RunRecord record = i % 2 == 0 ? PassingRecord() : StuckLineRecord();
      record.identity.uuid = records::NewUuid();
      ASSERT_TRUE(store.Save(record).value);
    }
  }

  std::unique_ptr<records::RecordForwarder> Forwarder(
      const std::string& connection,
      std::optional<std::chrono::milliseconds> answerWithin = std::nullopt) {
    return std::make_unique<records::RecordForwarder>(
        file, records::MakeServerStore(connection, "line2-a", answerWithin), lines.Sink(),
        clock.Clock());
  }

  std::string OnServer(const std::string& sql) { return RecordsServer::Sql(database, sql); }
  std::string Forwarded() { return RawConnection(file).Text("SELECT count(*) FROM forwarded"); }

  // Each local record is on the server, equal to it in every field.
  void ExpectServerHoldsTheLocalRecords() {
    records::SqliteRecordStore local(file, records::OpenMode::ReadOnly);
    auto onServer = records::MakeServerStore(database, {});
    std::vector<records::RunRecord> localRecords;
    std::vector<records::RunRecord> serverRecords;
    ASSERT_TRUE(
        local.Export({}, true, [&](const records::RunRecord& r) { localRecords.push_back(r); })
            .value);
    ASSERT_TRUE(
        onServer.store
            ->Export({}, true, [&](const records::RunRecord& r) { serverRecords.push_back(r); })
            .value);
    ASSERT_EQ(serverRecords.size(), localRecords.size());
    // Paired by UUID: the server's numbers follow the order records reached it.
    std::map<std::string, std::int64_t> serverIds;
    for (const records::RunRecord& r : serverRecords) serverIds[r.identity.uuid] = r.identity.id;
    for (std::size_t i = 0; i < localRecords.size(); ++i) {
      const auto id = serverIds.find(localRecords[i].identity.uuid);
      ASSERT_NE(id, serverIds.end()) << "record " << i;
      const auto whole = onServer.store->Get(id->second);
      ASSERT_TRUE(whole.value) << whole.error;
      records::RunRecord expected = local.Get(localRecords[i].identity.id).value.value();
      expected.identity.id = whole.value->identity.id;
      expected.identity.station = "line2-a";  // the name the forwarder sends under
      EXPECT_EQ(*whole.value, expected) << "record " << i;
    }
  }

  TempFolder folder;
  std::filesystem::path file = folder / "records.sqlite";
  Reports lines;
  TestClock clock;
};

}  // namespace station::testing
