// The SQLite store against real files: a record reads back as it was saved, the file is in WAL
// mode so that a reader and the station never wait for each other, and every way a file can be
// unusable gives a reason instead of a lost or overwritten record.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>

#include "records/record_schema.h"
#include "records/sqlite_record_store.h"
#include "sample_records.h"
#include "temp_folder.h"

namespace station::testing {
namespace {

using records::OpenMode;
using records::RecordFilter;
using records::RunRecord;
using records::SqliteRecordStore;
using records::StoreProblem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A second connection, as another program (the tool, an engineer's sqlite3) would hold.
class RawConnection {
 public:
  explicit RawConnection(const std::filesystem::path& file) {
    EXPECT_EQ(sqlite3_open(file.string().c_str(), &db_), SQLITE_OK);
  }
  ~RawConnection() { sqlite3_close(db_); }
  int Execute(const std::string& sql) {
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  }
  std::string Text(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    std::string text;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      const unsigned char* value = sqlite3_column_text(statement, 0);
      text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
    }
    sqlite3_finalize(statement);
    return text;
  }

 private:
  sqlite3* db_ = nullptr;
};

std::string FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class RecordStoreTest : public ::testing::Test {
 protected:
  std::int64_t SaveOk(const RunRecord& record) {
    const auto saved = store.Save(record);
    EXPECT_TRUE(saved.value) << saved.error;
    return saved.value ? saved.value->id : -1;
  }

  TempFolder folder;
  std::filesystem::path file = folder / "records.sqlite";
  SqliteRecordStore store{file, OpenMode::ReadWrite};
};

TEST_F(RecordStoreTest, ARecordReadsBackAsItWasSavedWithBothPanes) {
  RunRecord record = FastDioRecord();
  record.outcome.ending = RunEnding::LockUp;
  record.outcome.lockUp = {LockedThreads::Reader, 1, "board under test"};
  record.outcome.uut.productId.reset();
  record.outcome.detailPane = std::vector<std::string>(1000, "@0001 got FFFD expected FFFD");
  record.outcome.resultPane.push_back("");
  record.outcome.resultPane.push_back("\xE9\xE8 bytes as they were");
  const std::int64_t id = SaveOk(record);

  const auto read = SqliteRecordStore(file, OpenMode::ReadOnly).Get(id);
  ASSERT_TRUE(read.value) << read.error;
  const RunRecord& got = *read.value;
  EXPECT_EQ(got.identity.id, id);
  EXPECT_EQ(got.identity.started, record.identity.started);
  EXPECT_EQ(got.identity.scenario, record.identity.scenario);
  EXPECT_EQ(got.outcome.uut.productId, std::nullopt);
  EXPECT_EQ(got.outcome.reference.productId, 0x6A43u);
  EXPECT_EQ(got.outcome.options.tests, record.outcome.options.tests);
  EXPECT_EQ(got.outcome.ending, RunEnding::LockUp);
  EXPECT_EQ(got.outcome.lockUp.threads, LockedThreads::Reader);
  EXPECT_EQ(got.outcome.lockUp.boardName, "board under test");
  ASSERT_EQ(got.outcome.stages.size(), record.outcome.stages.size());
  EXPECT_EQ(got.outcome.stages.back().verdict, StageVerdict::Warning);
  ASSERT_EQ(got.outcome.fastDio.size(), 1u);
  EXPECT_EQ(got.outcome.fastDio[0].mismatches, 4096);
  EXPECT_EQ(got.outcome.fastDio[0].highMask, 0x0004);
  ASSERT_TRUE(got.outcome.fifo);
  EXPECT_EQ(got.outcome.fifo->verdict, FifoVerdict::Mismatch);
  EXPECT_EQ(got.outcome.slowDio.size(), record.outcome.slowDio.size());
  EXPECT_EQ(got.outcome.resultPane, record.outcome.resultPane);
  EXPECT_EQ(got.outcome.detailPane, record.outcome.detailPane);
}

TEST_F(RecordStoreTest, NumbersGrowAndFiltersSelectByTimeVerdictAndCount) {
  SaveOk(PassingRecord("2026-12-14T23:59:59.999Z"));
  SaveOk(StuckLineRecord("2026-12-15T00:00:00.000Z"));
  SaveOk(PassingRecord("2026-12-15T12:00:00.000Z"));
  SaveOk(FastDioRecord("2026-12-16T00:00:00.000Z"));

  const auto ids = [&](const RecordFilter& filter) {
    std::vector<std::int64_t> found;
    const auto listed = store.List(filter);
    for (const auto& summary : listed.value.value()) found.push_back(summary.identity.id);
    return found;
  };
  EXPECT_THAT(ids({}), ElementsAre(4, 3, 2, 1));
  EXPECT_THAT(ids({"2026-12-15T00:00:00.000Z", "2026-12-16T00:00:00.000Z", {}, {}}),
              ElementsAre(3, 2));
  EXPECT_THAT(ids({{}, {}, RunVerdict::Fail, {}}), ElementsAre(4, 2));
  EXPECT_THAT(ids({{}, {}, {}, 2}), ElementsAre(4, 3));
  const auto oldestFirst = store.Query({{}, {}, {}, 2});
  ASSERT_TRUE(oldestFirst.value);
  ASSERT_EQ(oldestFirst.value->size(), 2u);
  EXPECT_EQ(oldestFirst.value->front().identity.id, 3);
  EXPECT_TRUE(oldestFirst.value->front().outcome.detailPane.empty()) << "queries skip details";
}

TEST_F(RecordStoreTest, TheFileIsInWalModeAndMarkedWithItsSchemaVersion) {
  SaveOk(PassingRecord());
  RawConnection raw(file);
  EXPECT_EQ(raw.Text("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(raw.Text("PRAGMA user_version"), std::to_string(records::kSchemaVersion));
  EXPECT_EQ(raw.Text("SELECT count(*) FROM pane_lines WHERE run_id = 1 AND pane = 'result'"), "4");
}

TEST_F(RecordStoreTest, AReaderAndTheWriterNeverWaitForEachOther) {
  SaveOk(PassingRecord());
  RawConnection reader(file);
  // A reader in the middle of its read: the station saves all the same.
  ASSERT_EQ(reader.Execute("BEGIN; SELECT count(*) FROM runs;"), SQLITE_OK);
  SaveOk(StuckLineRecord());
  EXPECT_EQ(reader.Text("SELECT count(*) FROM runs"), "1") << "the reader keeps its snapshot";
  ASSERT_EQ(reader.Execute("COMMIT"), SQLITE_OK);

  // A writer in the middle of its transaction: the tool reads what was committed.
  RawConnection writer(file);
  ASSERT_EQ(writer.Execute("BEGIN IMMEDIATE; DELETE FROM pane_lines;"), SQLITE_OK);
  const auto listed = SqliteRecordStore(file, OpenMode::ReadOnly).List({});
  ASSERT_TRUE(listed.value) << listed.error;
  EXPECT_EQ(listed.value->size(), 2u);
  EXPECT_EQ(SqliteRecordStore(file, OpenMode::ReadOnly).Get(1).value->outcome.resultPane.size(),
            4u);
  ASSERT_EQ(writer.Execute("ROLLBACK"), SQLITE_OK);
}

TEST_F(RecordStoreTest, ADamagedFileIsLeftInPlaceAndANewOneStartedBesideIt) {
  const std::string garbage(4096, 'x');
  { std::ofstream(file, std::ios::binary) << garbage; }

  const auto first = store.Save(PassingRecord());
  ASSERT_TRUE(first.value) << first.error;
  const auto beside = folder / "records.1.sqlite";
  EXPECT_EQ(first.value->startedBeside, beside.string());
  EXPECT_EQ(first.value->damagedFile, file.string());
  EXPECT_EQ(FileBytes(file), garbage);

  // Later records go there too, without a second notice; the damaged file is still untouched.
  const auto second = store.Save(PassingRecord());
  ASSERT_TRUE(second.value);
  EXPECT_EQ(second.value->id, 2);
  EXPECT_EQ(second.value->startedBeside, std::nullopt);
  EXPECT_EQ(FileBytes(file), garbage);
  EXPECT_EQ(SqliteRecordStore(beside, OpenMode::ReadOnly).List({}).value->size(), 2u);

  // A station started afresh finds the same file beside it.
  SqliteRecordStore restarted(file, OpenMode::ReadWrite);
  EXPECT_EQ(restarted.Save(PassingRecord()).value->id, 3);
}

TEST_F(RecordStoreTest, AFileOfANewerSchemaIsRefusedWithItsVersionNamedAndKept) {
  SaveOk(PassingRecord());
  RawConnection(file).Execute("PRAGMA user_version = 7");
  const std::string before = FileBytes(file);

  const auto saved = store.Save(PassingRecord());
  EXPECT_FALSE(saved.value);
  EXPECT_THAT(saved.error, HasSubstr("schema version 7"));
  const auto read = SqliteRecordStore(file, OpenMode::ReadOnly).List({});
  EXPECT_FALSE(read.value);
  EXPECT_THAT(read.error, HasSubstr("schema version 7"));
  EXPECT_EQ(FileBytes(file), before);
}

TEST_F(RecordStoreTest, AnotherProgramsDatabaseIsNeitherReadNorWritten) {
  RawConnection(file).Execute("CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('mine');");
  const auto saved = store.Save(PassingRecord());
  EXPECT_FALSE(saved.value);
  EXPECT_THAT(saved.error, HasSubstr("not a run records database"));
  EXPECT_EQ(RawConnection(file).Text("SELECT text FROM notes"), "mine");
}

TEST_F(RecordStoreTest, AFolderThatCannotHoldTheFileGivesAReasonAndTheNextSaveTriesAgain) {
  // A plain file where the folder should be: no user, root included, can create the database.
  { std::ofstream(folder / "not-a-folder") << "x"; }
  SqliteRecordStore blocked(folder / "not-a-folder" / "records.sqlite", OpenMode::ReadWrite);
  const auto saved = blocked.Save(PassingRecord());
  EXPECT_FALSE(saved.value);
  EXPECT_EQ(saved.problem, StoreProblem::Unusable);
  EXPECT_THAT(saved.error, HasSubstr("unable to open database file"));

  std::filesystem::remove(folder / "not-a-folder");
  EXPECT_TRUE(blocked.Save(PassingRecord()).value) << "the folder can be made now";
}

TEST_F(RecordStoreTest, AReadOnlyFolderGivesAReason) {
  const auto readOnly = folder / "read-only";
  std::filesystem::create_directory(readOnly);
  std::filesystem::permissions(
      readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  if (std::ofstream(readOnly / "probe")) {
    GTEST_SKIP() << "this user writes into read-only folders (root)";
  }
  SqliteRecordStore store(readOnly / "records.sqlite", OpenMode::ReadWrite);
  const auto saved = store.Save(PassingRecord());
  EXPECT_FALSE(saved.value);
  EXPECT_THAT(saved.error, HasSubstr("records.sqlite"));
}

TEST_F(RecordStoreTest, ReadingAMissingFileOrRecordSaysWhichWithoutMakingAFile) {
  SqliteRecordStore reader(file, OpenMode::ReadOnly);
  const auto missing = reader.List({});
  EXPECT_FALSE(missing.value);
  EXPECT_THAT(missing.error, HasSubstr("no such file"));
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(reader.Save(PassingRecord()).value);

  SaveOk(PassingRecord());
  const auto absent = reader.Get(5);
  EXPECT_EQ(absent.problem, StoreProblem::NotFound);
  EXPECT_THAT(absent.error, HasSubstr("no record 5"));
}

}  // namespace
}  // namespace station::testing
