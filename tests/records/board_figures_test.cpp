// The figures per board in a SQLite file: the hand-counted boards, a production run read back
// whole, the serial index behind a board's lookup, and an older file read as holding no boards.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "production_records.h"
#include "raw_connection.h"
#include "records/record_json.h"
#include "records/sqlite/sqlite_record_store.h"
#include "records/sqlite/sqlite_store_rows.h"
#include "test_folder.h"

namespace station::testing {
namespace {

using records::OpenMode;
using records::SqliteRecordStore;
using ::testing::HasSubstr;

class BoardFiguresTest : public ::testing::Test {
 protected:
  void SaveProduction() {
    for (const records::RunRecord& record : ProductionRecords()) {
      const auto saved = store.Save(record);
      ASSERT_TRUE(saved.value) << saved.error;
    }
  }

  TempFolder folder;
  std::filesystem::path file = folder / "records.sqlite";
  SqliteRecordStore store{file, OpenMode::ReadWrite};
};

TEST_F(BoardFiguresTest, GiveTheHandCountedBoards) {
  SaveProduction();
  SqliteRecordStore reader(file, OpenMode::ReadOnly);
  ExpectHandCountedBoards(reader);
}

TEST_F(BoardFiguresTest, AProductionRunReadsBackWithItsBoardOperatorPlanAndRetest) {
  records::RunRecord record =
      ProductionRun("SN-0042", "2026-12-16T08:00:00.000Z", RunVerdict::Fail);
  record.identity.retest = true;
  const auto saved = store.Save(record);
  ASSERT_TRUE(saved.value) << saved.error;
  records::RunRecord got = store.Get(saved.value->id).value.value();
  record.identity.id = saved.value->id;
  record.identity.uuid = got.identity.uuid;
  EXPECT_EQ(got, record);
}

// An export's line carries a production run's fields and an import reads them back; a run outside
// production mode exports as it always did.
TEST(BoardFieldsInJson, ReadBackFromAProductionRunAndAreAbsentElsewhere) {
  records::RunRecord record = ProductionRun("SN-7", "2026-12-16T08:00:00.000Z", RunVerdict::Pass);
  record.identity.retest = true;
  std::string error;
  const auto read = records::RecordFromJson(records::RecordJson(record, true), error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(*read, record);
  const std::string plain = records::RecordJson(PassingRecord(), false);
  EXPECT_EQ(plain.find("serial"), std::string::npos) << plain;
  EXPECT_EQ(records::RecordFromJson(plain, error).value().identity.serial, std::nullopt);
}

TEST_F(BoardFiguresTest, ABoardsRunsAreFoundThroughTheSerialIndex) {
  SaveProduction();
  const std::string plan = RawConnection(file).Text("EXPLAIN QUERY PLAN SELECT * FROM runs r" +
                                                        records::FilterClause({.serial = "B-2"}) +
                                                        " ORDER BY r.started DESC, r.id DESC",
                                                    3);
  EXPECT_THAT(plan, HasSubstr("USING INDEX runs_by_serial (serial=?)"));
}

// A file from before serials: its runs have none, so it holds no boards, and a board's lookup
// finds nothing; once written it keeps serials.
TEST_F(BoardFiguresTest, AVersion4FileHoldsNoBoardsUntilItKeepsSerials) {
  ASSERT_TRUE(store.Save(PassingRecord()).value);
  ASSERT_EQ(
      RawConnection(file).Execute(
          "DROP INDEX runs_by_serial; ALTER TABLE runs DROP COLUMN serial; "
          "ALTER TABLE runs DROP COLUMN operator_name; "
          "ALTER TABLE runs DROP COLUMN production_plan; ALTER TABLE runs DROP COLUMN retest; "
          "PRAGMA user_version = 4"),
      SQLITE_OK);
  SqliteRecordStore reader(file, OpenMode::ReadOnly);
  EXPECT_EQ(reader.Boards({}).value, records::BoardFigures{});
  EXPECT_EQ(reader.Get(1).value.value().identity.serial, std::nullopt);
  EXPECT_FALSE(reader.Get(1).value.value().identity.retest);
  EXPECT_EQ(reader.List({.serial = "B-1"}).value.value().size(), 0u);
  EXPECT_EQ(reader.List({}).value.value().size(), 1u);

  SqliteRecordStore writer(file, OpenMode::ReadWrite);
  ASSERT_TRUE(
      writer.Save(ProductionRun("B-1", "2026-12-16T08:00:00.000Z", RunVerdict::Pass)).value);
  EXPECT_EQ(reader.Boards({}).value, (records::BoardFigures{1, 1, 1, 0}));
  EXPECT_EQ(reader.Get(1).value.value().identity.serial, std::nullopt);
}

}  // namespace
}  // namespace station::testing
