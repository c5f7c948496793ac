// The figures per board on the records server: the same hand-counted boards as a SQLite file, and
// the tables of an older server brought up with their runs read as having no serial.
#include <gtest/gtest.h>

#include "production_records.h"
#include "records/server/postgres_record_store.h"
#include "records_server.h"
#include "text/exit_status.h"
#include "tool_run.h"

namespace station::testing {
namespace {

using ServerBoardsTest = ServerStoreTest;

TEST_F(ServerBoardsTest, GiveTheHandCountedBoards) {
  records::PostgresRecordStore store(database);
  for (const records::RunRecord& record : ProductionRecords()) {
    const auto saved = store.Save(record);
    ASSERT_TRUE(saved.value) << saved.error;
  }
  ExpectHandCountedBoards(store);
}

TEST_F(ServerBoardsTest, Version2TablesAreBroughtUpWithTheirRunsWithoutSerials) {
  records::PostgresRecordStore store(database);
  ASSERT_TRUE(store.Save(PassingRecord()).value);
  RecordsServer::Sql(database,
                     "DROP INDEX runs_by_serial; ALTER TABLE runs DROP COLUMN serial, DROP COLUMN "
                     "operator_name, DROP COLUMN production_plan, DROP COLUMN retest; "
                     "UPDATE records_schema SET version = 2");
  const ToolRun init = Tool({"--server", database, "init"});
  ASSERT_EQ(init.status, kExitDone) << init.err;
  EXPECT_NE(init.out.find("brought up to schema version 3"), std::string::npos) << init.out;
  records::PostgresRecordStore after(database);
  const auto old = after.List({});
  ASSERT_TRUE(old.value) << old.error;
  ASSERT_EQ(old.value->size(), 1u);
  EXPECT_EQ(old.value->front().identity.serial, std::nullopt);
  EXPECT_FALSE(old.value->front().identity.retest);
  ASSERT_TRUE(after.Save(ProductionRun("B-1", "2026-12-16T08:00:00.000Z", RunVerdict::Fail)).value);
  EXPECT_EQ(after.Boards({}).value, (records::BoardFigures{1, 0, 0, 0}));
  EXPECT_EQ(after.NeverPassed({}).value.value().at(0).serial, "B-1");
}

}  // namespace
}  // namespace station::testing
