// The SQLite store against real files: a record reads back as it was saved, the file is in WAL
// mode so that a reader and the station never wait for each other, and every way a file can be
// unusable gives a reason instead of a lost or overwritten record.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>

#include "file_bytes.h"
#include "raw_connection.h"
#include "records/record_uuid.h"
#include "records/sqlite/record_schema.h"
#include "records/sqlite/sqlite_record_store.h"
#include "records/sqlite/sqlite_store_rows.h"
#include "sample_records.h"
#include "test_folder.h"

namespace station::testing {
namespace {

using records::OpenMode;
using records::RecordFilter;
using records::RunRecord;
using records::SqliteRecordStore;
using records::StoreProblem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Starts from a default filter and lets the lambda set the fields a test is about, so that a
// filter can be written inside the call that uses it.
template <typename Set>
RecordFilter With(Set set) {
  RecordFilter filter;
  set(filter);
  return filter;
}

// Building the store does not touch the file; the first save makes it. Tests rely on this when
// they put garbage or another program's database at the path, or expect no file there, although
// the fixture's store already exists.
class RecordStoreTest : public ::testing::Test {
 protected:
  // A failed save marks the test as failed but does not stop it; the -1 returned then is no
  // record's number.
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
  // A product ID that was not read has to come back as absent and not as 0.
  record.outcome.uut.productId.reset();
  record.outcome.detailPane = std::vector<std::string>(1000, "@0001 got FFFD expected FFFD");
  // An empty line counts as a line of the pane and has to keep its place, here just before the
  // last.
  record.outcome.resultPane.push_back("");
  record.outcome.resultPane.push_back("\xE9\xE8 bytes as they were");
  const std::int64_t id = SaveOk(record);

  // A second store reads the record, so the test sees what is in the file and not what the first
  // store may hold in memory.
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
  // The sizes are asserted before elements are used, since back() and [0] on an empty vector are
  // undefined.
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

  // The numbers come in the order List gives them, newest first. A failed List throws at value()
  // and so ends the test.
  const auto ids = [&](const RecordFilter& filter) {
    std::vector<std::int64_t> found;
    const auto listed = store.List(filter);
    for (const auto& summary : listed.value.value()) found.push_back(summary.identity.id);
    return found;
  };
  EXPECT_THAT(ids({}), ElementsAre(4, 3, 2, 1));
  // `since` includes its own instant and `until` does not: record 2, started exactly at the lower
  // bound, is found, and record 4, started exactly at the upper one, is left out.
  EXPECT_THAT(ids(With([](RecordFilter& f) {
                f.since = "2026-12-15T00:00:00.000Z";
                f.until = "2026-12-16T00:00:00.000Z";
              })),
              ElementsAre(3, 2));
  EXPECT_THAT(ids(With([](RecordFilter& f) { f.verdict = RunVerdict::Fail; })), ElementsAre(4, 2));
  // The limit counts from the newest record, so 2 of 4 gives the numbers 4 and 3.
  EXPECT_THAT(ids(With([](RecordFilter& f) { f.limit = 2; })), ElementsAre(4, 3));
  std::vector<RunRecord> oldestFirst;
  // Export hands over records one by one, oldest first, the reverse of List, and its value is how
  // many it handed over.
  const auto exported =
      store.Export(With([](RecordFilter& f) { f.since = "2026-12-15T00:00:00.000Z"; }), true,
                   [&](const RunRecord& record) { oldestFirst.push_back(record); });
  ASSERT_TRUE(exported.value) << exported.error;
  EXPECT_EQ(*exported.value, 3);
  ASSERT_EQ(oldestFirst.size(), 3u);
  EXPECT_EQ(oldestFirst.front().identity.id, 2);
  EXPECT_FALSE(oldestFirst.front().outcome.resultPane.empty());
  EXPECT_TRUE(oldestFirst.front().outcome.detailPane.empty()) << "an export skips the details";
}

TEST_F(RecordStoreTest, TheFileIsInWalModeAndMarkedWithItsSchemaVersion) {
  SaveOk(PassingRecord());
  // The journal mode is kept in the file itself, so a connection that never set it can ask for it.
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
  // The reader's BEGIN alone takes no snapshot; its SELECT does. This save therefore comes after
  // the snapshot, and the reader goes on counting 1 record while the file has 2.
  SaveOk(StuckLineRecord());
  EXPECT_EQ(reader.Text("SELECT count(*) FROM runs"), "1") << "the reader keeps its snapshot";
  ASSERT_EQ(reader.Execute("COMMIT"), SQLITE_OK);

  // A writer in the middle of its transaction: the tool reads what was committed.
  RawConnection writer(file);
  // The lines are deleted but not committed, so the readers below have to find both records, and
  // the first one's 4 result lines, as they were.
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

  // The fixture's store has not opened the file before, so it meets the garbage here, at its first
  // save.
  const auto first = store.Save(PassingRecord());
  ASSERT_TRUE(first.value) << first.error;
  // The number goes before the extension: records.sqlite is followed by records.1.sqlite.
  const auto beside = folder / "records.1.sqlite";
  EXPECT_EQ(first.value->startedBeside, beside.string());
  EXPECT_EQ(first.value->damagedFile, file.string());
  EXPECT_EQ(FileBytes(file), garbage);

  // Later records go there too, without a second notice; the damaged file is still untouched.
  const auto second = store.Save(PassingRecord());
  // The store remembers where it moved to, so `startedBeside` is set by the save that moved and is
  // empty from then on.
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
  // The connection is a temporary and closes at the end of this statement, before the bytes to
  // compare with are read.
  RawConnection(file).Execute("PRAGMA user_version = 7");
  const std::string before = FileBytes(file);

  // This store has already saved to the file, so looking at the version once, at the first save,
  // would not be enough to refuse here.
  const auto saved = store.Save(PassingRecord());
  EXPECT_FALSE(saved.value);
  EXPECT_THAT(saved.error, HasSubstr("schema version 7"));
  const auto read = SqliteRecordStore(file, OpenMode::ReadOnly).List({});
  EXPECT_FALSE(read.value);
  EXPECT_THAT(read.error, HasSubstr("schema version 7"));
  EXPECT_EQ(FileBytes(file), before);
}

TEST_F(RecordStoreTest, AnotherProgramsDatabaseIsNeitherReadNorWritten) {
  // A sound SQLite file without the records' tables. It counts as somebody else's and not as
  // damaged: the save is refused with a reason.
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
  // A path that leads through a plain file cannot be opened whatever the user's rights are, so
  // this test needs no skip for root.
  const auto saved = blocked.Save(PassingRecord());
  EXPECT_FALSE(saved.value);
  EXPECT_EQ(saved.problem, StoreProblem::Unusable);
  EXPECT_THAT(saved.error, HasSubstr("unable to open database file"));

  // With the plain file gone, the same store makes the folder and the database. It does not hold
  // on to the earlier failure.
  std::filesystem::remove(folder / "not-a-folder");
  EXPECT_TRUE(blocked.Save(PassingRecord()).value) << "the folder can be made now";
}

TEST_F(RecordStoreTest, AReadOnlyFolderGivesAReason) {
  const auto readOnly = folder / "read-only";
  std::filesystem::create_directory(readOnly);
  std::filesystem::permissions(
      readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  // Root is not bound by the folder's permissions, so writing a file is the test of whether they
  // work for this user.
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
  // Neither the failed List nor the fixture's store, which has saved nothing yet, may leave a file
  // behind.
  EXPECT_FALSE(std::filesystem::exists(file));
  // A store opened for reading refuses to save and gives no value.
  EXPECT_FALSE(reader.Save(PassingRecord()).value);

  SaveOk(PassingRecord());
  // The same reader, built before there was a file, finds it now. A record that is not there is
  // told apart from a file that is not there.
  const auto absent = reader.Get(5);
  EXPECT_EQ(absent.problem, StoreProblem::NotFound);
  EXPECT_THAT(absent.error, HasSubstr("no record 5"));
}

}  // namespace
}  // namespace station::testing

namespace station::testing {
namespace {

// A different value in every field, neighbours unlike each other, so that two columns swapped
// anywhere on the way in or out show.
RunRecord EveryFieldRecord() {
  RunRecord record;
  records::RunIdentity& who = record.identity;
  who.uuid = "0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9";
  who.started = "2026-12-16T10:01:02.345Z";
  who.ended = "2026-12-16T10:01:05.678Z";
  // Agrees with the two times above: 5.678 s less 2.345 s is 3333 ms.
  who.durationMs = 3333;
  who.host = "host-h";
  who.program = "program-p";
  who.version = "9.8.7.6";
  who.simulated = true;
  who.scenario = "scenario-s.json";
  RunOutcome& run = record.outcome;
  run.verdict = RunVerdict::Fail;
  run.ending = RunEnding::LockUp;
  run.refDisconnected = true;
  run.uutDisconnected = false;
  run.lockUp = {LockedThreads::Both, 7, "board-name"};
  run.reference = {3, 0x1111};
  run.uut = {4, 0x2222};
  // These values are given by position, so neighbouring flags alternate: two equal ones could
  // change places without a test noticing.
  run.options = {true, false, true, false, 12, TestSelection::Single, {5, 6}};
  run.stages = {{"Basic Config", StageVerdict::Pass},
                {"Slow DIO pass 1", StageVerdict::Fail},
                {"FIFO check", StageVerdict::Warning}};
  // The first pass has held lines and the second none at all, so one record covers both a value
  // and its absence. The `aborted` flag differs as well.
  run.slowDio = {{1, 11, 0x1, 0x2, 0x4, false, HeldLines{0x40, 0x80}},
                 {2, 22, 0x8, 0x10, 0x20, true}};
  run.fastDio = {{3, StageVerdict::Warning, 33, 0x40, 0x80}, {9, StageVerdict::Fail, 44, 0x100, 0}};
  run.fifo = FifoCheckResult{FifoVerdict::Mismatch, 100, 200};
  run.resultPane = {"result 1", "r\xE9sult 2"};
  run.detailPane = {"detail 1", "detail 2", "detail 3"};
  return record;
}

TEST_F(RecordStoreTest, EveryFieldReadsBackInItsOwnPlace) {
  RunRecord record = EveryFieldRecord();
  // The number is filled in from the save, which allows one comparison of the whole record below,
  // so a field that compares unequal cannot slip through.
  record.identity.id = SaveOk(record);
  const auto read = SqliteRecordStore(file, OpenMode::ReadOnly).Get(record.identity.id);
  ASSERT_TRUE(read.value) << read.error;
  EXPECT_EQ(*read.value, record);

  RunRecord other = EveryFieldRecord();
  // Without a UUID the record counts as new. With the one above, it would be taken for the first
  // record saved twice and would add no row.
  other.identity.uuid.clear();
  other.outcome.fifo.reset();
  other.outcome.lockUp = {};
  other.outcome.uut.productId.reset();
  other.identity.scenario.reset();
  other.identity.id = SaveOk(other);
  RunRecord got = SqliteRecordStore(file, OpenMode::ReadOnly).Get(other.identity.id).value.value();
  EXPECT_TRUE(records::IsUuid(got.identity.uuid)) << "a record saved without one is given one";
  // The store made this UUID up, so it is checked for its form only and cleared before the rest is
  // compared.
  got.identity.uuid.clear();
  EXPECT_EQ(got, other);
}

TEST_F(RecordStoreTest, TheDateBoundsUseTheStartedIndex) {
  SaveOk(PassingRecord());
  RecordFilter filter;
  filter.since = "2026-12-15T00:00:00.000Z";
  filter.until = "2026-12-16T00:00:00.000Z";
  filter.verdict = RunVerdict::Fail;
  RawConnection raw(file);
  const std::string plan =
      raw.Text("EXPLAIN QUERY PLAN SELECT r.id FROM runs r" + records::FilterClause(filter), 3);
  // The index serves the range of `started`; the verdict is checked on the rows it finds. A clause
  // that wrapped the column in a function would lose the index and read the whole table.
  EXPECT_THAT(plan, HasSubstr("USING INDEX runs_by_start (started>? AND started<?)"));
}

// What takes a file back to before version 5: the production columns and their index.
constexpr const char* kWithoutProductionColumns =
    "DROP INDEX runs_by_serial; ALTER TABLE runs DROP COLUMN serial; "
    "ALTER TABLE runs DROP COLUMN operator_name; ALTER TABLE runs DROP COLUMN production_plan; "
    "ALTER TABLE runs DROP COLUMN retest; ";

// A version 1 file, as the first station with records wrote it: no UUIDs, and the masks of a Slow
// DIO pass that an unplug aborted kept as stuck bits.
void MakeVersion1(const std::filesystem::path& file) {
  RunRecord unplugged = PassingRecord("2026-12-14T08:00:00.000Z");
  unplugged.outcome.verdict = RunVerdict::Fail;
  unplugged.outcome.ending = RunEnding::Disconnection;
  unplugged.outcome.uutDisconnected = true;
  unplugged.outcome.stages = {{"Stream open/close", StageVerdict::Pass},
                              {"Slow DIO pass 1", StageVerdict::Fail}};
  // The two masks claim 24 lines stuck high (0 to 23) and 7 stuck low (24 to 30), though the pass
  // was cut short. Bringing the file up to date has to clear them.
  unplugged.outcome.slowDio = {{1, 200, 0x00FFFFFF, 0x7F000000, 0}};
  unplugged.outcome.fastDio.clear();
  // The file is first written with the current schema and then stripped, so a column or table
  // added to the schema also needs its removal here and in the other tests of old versions.
  SqliteRecordStore store(file, OpenMode::ReadWrite);
  ASSERT_TRUE(store.Save(unplugged).value);
  ASSERT_TRUE(store.Save(StuckLineRecord()).value);
  RawConnection raw(file);
  // An index goes before its column, since SQLite refuses to drop a column that an index uses. The
  // version is set last, once the tables have the old shape.
  ASSERT_EQ(raw.Execute(std::string(kWithoutProductionColumns) +
                        "DROP INDEX runs_by_uuid; DROP INDEX stages_by_name; "
                        "ALTER TABLE runs DROP COLUMN uuid; "
                        "ALTER TABLE slow_dio DROP COLUMN aborted; DROP TABLE forwarded; "
                        "ALTER TABLE slow_dio DROP COLUMN held_low; "
                        "ALTER TABLE slow_dio DROP COLUMN held_high; "
                        "PRAGMA user_version = 1;"),
            SQLITE_OK);
}

TEST_F(RecordStoreTest, AVersion2FileGetsMarksOfForwardedRecordsWithNoneMarked) {
  SaveOk(PassingRecord());
  SaveOk(StuckLineRecord());
  ASSERT_EQ(RawConnection(file).Execute(std::string(kWithoutProductionColumns) +
                                        "DROP TABLE forwarded; "
                                        "ALTER TABLE slow_dio DROP COLUMN held_low; "
                                        "ALTER TABLE slow_dio DROP COLUMN held_high; "
                                        "PRAGMA user_version = 2"),
            SQLITE_OK);
  // A new store of the test's own hides the fixture's here, so the old file is met by an opening
  // and not by a store that used it earlier.
  SqliteRecordStore store(file, OpenMode::ReadWrite);
  EXPECT_THAT(store.Unforwarded(0, 10).value.value(), ::testing::ElementsAre(1, 2))
      << "a week without its server: every record is sent";
  // Unforwarded only asks a question, yet it brought the file up to date, because this store is
  // open for writing.
  EXPECT_EQ(RawConnection(file).Text("PRAGMA user_version"),
            std::to_string(records::kSchemaVersion));
  ASSERT_TRUE(store.MarkForwarded({1}).value);
  EXPECT_THAT(store.Unforwarded(0, 10).value.value(), ::testing::ElementsAre(2));
  // The first argument is a number to go on after, itself left out: record 2 is still unmarked,
  // but it is not after 2.
  EXPECT_THAT(store.Unforwarded(2, 10).value.value(), ::testing::IsEmpty());
}

// A version 3 file's passes were never checked against the written word: read as not checked,
// never as "none held", before and after the file is brought up to date.
TEST_F(RecordStoreTest, AVersion3FileReadsItsPassesAsNotCheckedAndKeepsNewHeldLines) {
  SaveOk(StuckLineRecord());
  ASSERT_EQ(RawConnection(file).Execute(std::string(kWithoutProductionColumns) +
                                        "ALTER TABLE slow_dio DROP COLUMN held_low; "
                                        "ALTER TABLE slow_dio DROP COLUMN held_high; "
                                        "PRAGMA user_version = 3"),
            SQLITE_OK);
  SqliteRecordStore reader(file, OpenMode::ReadOnly);
  // Reads the record anew at each call, so the same lambda shows it before and after the file is
  // brought up to date.
  const auto old = [&] { return reader.Get(1).value.value().outcome.slowDio; };
  ASSERT_EQ(old().size(), 2u);
  EXPECT_EQ(old()[0].held, std::nullopt);
  EXPECT_EQ(reader.ByLine({}).value.value()[5].stuckLow, 1) << "the figures read a version 3 file";
  EXPECT_EQ(reader.ByFailure({}).value.value().at(0).lines, 0x20u);

  // This save is what changes the file's version. The record brings held lines of its own, which
  // the old columns had no room for.
  RunRecord held = HeldLineRecord();
  held.identity.id = SaveOk(held);
  EXPECT_EQ(RawConnection(file).Text("PRAGMA user_version"),
            std::to_string(records::kSchemaVersion));
  EXPECT_EQ(old()[1].held, std::nullopt) << "still not checked once brought up to date";
  RunRecord got = reader.Get(held.identity.id).value.value();
  // The saved record's UUID is set to that of the one handed in, so the comparison covers all the
  // other fields.
  got.identity.uuid = held.identity.uuid;
  EXPECT_EQ(got, held);
  const records::LinesFigures lines = reader.ByLine({}).value.value();
  // The two lines make up the mask looked for below: bit 20 is 0x00100000 and bit 28 is
  // 0x10000000, together 0x10100000.
  EXPECT_EQ(lines[20].held, 1);
  EXPECT_EQ(lines[28].held, 1);
  EXPECT_EQ(lines[5].held, 0);
  EXPECT_THAT(reader.ByFailure({}).value.value(),
              ::testing::Contains(::testing::Field(&records::FailureFigures::lines, 0x10100000u)));
}

TEST_F(RecordStoreTest, AVersion1FileIsReadAsItIsAndBroughtToTheCurrentVersionWhenNextWritten) {
  MakeVersion1(file);
  // A store open for reading leaves an old file's version alone. This reader stays in use after
  // the save below has changed the tables under it.
  SqliteRecordStore reader(file, OpenMode::ReadOnly);
  ASSERT_EQ(reader.List({}).value.value().size(), 2u);
  EXPECT_EQ(reader.Get(1).value->identity.uuid, "");
  EXPECT_EQ(reader.ByLine({}).value.value()[0].stuckHigh, 1) << "as version 1 kept it";

  // The fixture's store writes here, and that brings the file from version 1 to the current one in
  // a single save.
  SaveOk(PassingRecord());
  RawConnection raw(file);
  EXPECT_EQ(raw.Text("PRAGMA user_version"), std::to_string(records::kSchemaVersion));
  EXPECT_EQ(raw.Text("SELECT count(*) FROM sqlite_master WHERE name = 'stages_by_name'"), "1");
  const RunRecord first = reader.Get(1).value.value();
  // The UUID is worked out from the record's identity and not drawn at random, so the same record
  // gets the same one wherever it is worked out.
  EXPECT_EQ(first.identity.uuid, records::DerivedUuid(first.identity));
  ASSERT_EQ(first.outcome.slowDio.size(), 1u);
  // The run ended by a disconnection in this pass, so the pass is marked as aborted and its masks
  // are emptied. Record 2, whose pass ended, keeps its own.
  EXPECT_TRUE(first.outcome.slowDio[0].aborted);
  EXPECT_EQ(first.outcome.slowDio[0].stuckHigh, 0u);
  EXPECT_FALSE(reader.Get(2).value->outcome.slowDio[0].aborted) << "a pass that ended is kept";
  const records::LinesFigures lines = reader.ByLine({}).value.value();
  EXPECT_EQ(lines[0].stuckHigh, 0);
  EXPECT_EQ(lines[24].stuckLow, 0);
  EXPECT_EQ(lines[5].stuckLow, 1);
}

// Overwrites a leaf page of the runs table away from its end, where no insert writes: the root's
// `child`th (from 0, the page of the first records).
void DamageAnEarlyRunsPage(const std::filesystem::path& file, std::size_t child = 0) {
  std::int64_t pageSize = 0;
  std::int64_t root = 0;
  {
    // The connection is closed at the end of this block, before the file's bytes are changed
    // behind SQLite's back.
    RawConnection raw(file);
    pageSize = std::stoll(raw.Text("PRAGMA page_size"));
    root = std::stoll(raw.Text("SELECT rootpage FROM sqlite_master WHERE name = 'runs'"));
  }
  std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
  std::string page(static_cast<std::size_t>(pageSize), '\0');
  // SQLite counts pages from 1, so page 3 of 4096 bytes starts at byte 8192.
  io.seekg((root - 1) * pageSize);
  io.read(page.data(), pageSize);
  // 0x05 marks an interior table page. With too few records the root would be a leaf and have no
  // children, so callers save 120 first.
  ASSERT_EQ(static_cast<unsigned char>(page[0]), 0x05) << "the root is an interior page";
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(page[at]); };
  // The header of an interior page takes 12 bytes, and an array of two-byte cell offsets follows,
  // high byte first: child 1 has its offset in bytes 14 and 15.
  const std::size_t firstCell = (byte(12 + 2 * child) << 8) | byte(13 + 2 * child);
  // A cell of an interior page begins with its child's page number in four bytes, high byte first.
  const std::int64_t leftmost = (static_cast<std::int64_t>(byte(firstCell)) << 24) |
                                (byte(firstCell + 1) << 16) | (byte(firstCell + 2) << 8) |
                                byte(firstCell + 3);
  // The first 8 bytes of the leaf stay as they are, so it still looks like a leaf and the damage
  // lies in its contents. For page 5 of 4096 bytes, writing starts at 16392.
  io.seekp((leftmost - 1) * pageSize + 8);
  // Shorter by the 8 bytes left out, so that the garbage ends with the page and does not run into
  // the next.
  const std::string garbage(static_cast<std::size_t>(pageSize) - 8, '\x5A');
  io.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

TEST_F(RecordStoreTest, AFileDamagedAwayFromTheInsertsIsFoundWhenTheStationOpensIt) {
  for (int i = 0; i < 120; ++i) SaveOk(PassingRecord());
  DamageAnEarlyRunsPage(file);
  const std::string damaged = FileBytes(file);

  // A new store, because the file is checked when it is opened; the fixture's store opened it
  // while it was still whole.
  SqliteRecordStore station(file, OpenMode::ReadWrite);
  const auto saved = station.Save(PassingRecord());
  ASSERT_TRUE(saved.value) << saved.error;
  EXPECT_EQ(saved.value->startedBeside, (folder / "records.1.sqlite").string());
  EXPECT_EQ(FileBytes(file), damaged) << "left as it is";

  // A reader starts no new file. It gives a reason that contains the command to recover the
  // records with.
  const auto listed = SqliteRecordStore(file, OpenMode::ReadOnly).List({});
  EXPECT_FALSE(listed.value);
  EXPECT_THAT(listed.error, HasSubstr("sqlite3 " + file.string() + " .recover"));
}

// The quick check reads the whole file; one that passed it at a start is not read whole again at
// the next: a note beside it names it by its first record. A note of another file (one put in its
// place) spares nothing.
TEST_F(RecordStoreTest, AFileThatPassedTheQuickCheckIsNotCheckedAgainAtTheNextStart) {
  for (int i = 0; i < 120; ++i) SaveOk(PassingRecord());
  // A second store opens the filled file, checks it and leaves the note that the next lines read.
  ASSERT_TRUE(SqliteRecordStore(file, OpenMode::ReadWrite).Save(PassingRecord()).value);
  const std::filesystem::path note = folder / "records.checked";
  const std::string first = RawConnection(file).Text("SELECT uuid FROM runs ORDER BY id LIMIT 1");
  EXPECT_EQ(FileBytes(note), first + "\n");

  // The second leaf and not the first: the note is compared with the first record's UUID, and that
  // record has to stay readable for the note to count.
  DamageAnEarlyRunsPage(file, 1);
  const auto noted = SqliteRecordStore(file, OpenMode::ReadWrite).Save(PassingRecord());
  ASSERT_TRUE(noted.value) << noted.error;
  EXPECT_EQ(noted.value->startedBeside, std::nullopt) << "not checked: damage is met by a reader";

  // A UUID that no record here has, as if the note belonged to another file. The check then runs
  // in full, finds the damage and starts a new file beside this one.
  std::ofstream(note, std::ios::trunc) << records::NewUuid() << '\n';
  const auto another = SqliteRecordStore(file, OpenMode::ReadWrite).Save(PassingRecord());
  ASSERT_TRUE(another.value) << another.error;
  EXPECT_EQ(another.value->startedBeside, (folder / "records.1.sqlite").string());
}

// The forwarder reads a station's new file while the station makes it: it finds it empty or made,
// never half made (read as "not a run records database").
TEST(RecordStoreMaking, AFileReadWhileItIsMadeIsFoundEmptyOrMadeNeverHalfMade) {
  // Whether a read falls into the making of the file is a matter of timing, so it is tried 30
  // times, each with a folder and a file of its own.
  for (int round = 0; round < 30; ++round) {
    TempFolder folder;
    const std::filesystem::path file = folder / "records.sqlite";
    std::atomic<bool> made = false;
    std::jthread station([&] {
      const auto saved = SqliteRecordStore(file, OpenMode::ReadWrite).Save(PassingRecord());
      EXPECT_TRUE(saved.value) << saved.error;
      // Set last, after the save has returned, so the loop below goes on reading for as long as
      // the file may be in the making.
      made = true;
    });
    std::vector<std::string> failures;
    while (!made) {
      std::error_code ignored;
      // A store open for writing would make the missing file itself, so reading starts only once
      // the station has made it. The error code form does not throw while the file is absent.
      if (!std::filesystem::is_regular_file(file, ignored)) continue;
      const auto unsent = SqliteRecordStore(file, OpenMode::ReadWrite).Unforwarded(0, 10);
      if (!unsent.value) failures.push_back(unsent.error);
    }
    // Joined before the verdict, so that a failed save in the thread is reported within its own
    // round.
    station.join();
    EXPECT_THAT(failures, ::testing::IsEmpty()) << "round " << round;
  }
}

TEST_F(RecordStoreTest, AnAbortedSlowDioPassCountsForNoLine) {
  RunRecord unplugged = PassingRecord();
  // The last value marks the pass as aborted. Its empty masks say nothing about the lines, so it
  // may not count for or against any of them.
  unplugged.outcome.slowDio = {{1, 200, 0, 0, 0, true}};
  SaveOk(unplugged);
  SaveOk(StuckLineRecord());
  const records::LinesFigures lines = store.ByLine({}).value.value();
  std::int64_t total = 0;
  // Adds up all kinds of fault over all lines, so a count that landed on a wrong line or in a
  // wrong kind would show in the total.
  for (const auto& line : lines) total += line.stuckHigh + line.stuckLow + line.complex;
  EXPECT_EQ(total, 2) << "line 5 low and line 30 complex, from the pass that ended";
}

}  // namespace
}  // namespace station::testing

namespace station::testing {
namespace {

TEST_F(RecordStoreTest, AFileInAFolderThatCannotBeWrittenIsReadAsItStands) {
  const auto readOnly = folder / "shared";
  std::filesystem::create_directory(readOnly);
  const auto db = readOnly / "records.sqlite";
  {
    SqliteRecordStore writer(db, OpenMode::ReadWrite);
    ASSERT_TRUE(writer.Save(PassingRecord()).value);
  }
  // Readers of a file in WAL mode share this index file and make it when it is absent. With it
  // gone and the folder closed to writing, the ordinary way to open the database is barred.
  std::filesystem::remove(readOnly / "records.sqlite-shm");
  std::filesystem::permissions(
      readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  if (std::ofstream(readOnly / "probe")) {
    GTEST_SKIP() << "this user writes into read-only folders (root)";
  }
  std::vector<std::string> notes;
  // The second option receives the store's notes, and this is how the test learns that the file
  // was read in the other way.
  SqliteRecordStore reader(
      db, OpenMode::ReadOnly,
      records::SqliteStoreOptions{records::kDefaultBusyWait,
                                  [&](const std::string& line) { notes.push_back(line); }});
  const auto listed = reader.List({});
  ASSERT_TRUE(listed.value) << listed.error;
  EXPECT_EQ(listed.value->size(), 1u);
  EXPECT_THAT(notes, ElementsAre(HasSubstr("read as it stands")));
  // A second question to the same store has to work as well, and not just the first after opening.
  EXPECT_TRUE(reader.Totals({}).value);
}

}  // namespace
}  // namespace station::testing
