// Nothing lost, nothing doubled: a record that cannot be saved (the file locked by another
// program, a full disk, a folder that cannot be written) is kept and tried again in order, goes to
// the side file when the station ends, and comes back with `import`; a record is kept once by its
// UUID however often it is saved.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <mutex>
#include <sstream>

#include "line_sink.h"
#include "raw_connection.h"
#include "records/journal/record_writer.h"
#include "records/record_uuid.h"
#include "records/sqlite/sqlite_record_store.h"
#include "records/tool/records_tool.h"
#include "sample_records.h"
#include "test_folder.h"
#include "text/exit_status.h"

namespace station::testing {
namespace {

using records::OpenMode;
using records::RecordWriter;
using records::RunRecord;
using records::SqliteRecordStore;
using records::SqliteStoreOptions;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The busy wait given to the store in MakeWriter: while another connection holds the write lock, a
// save gives up after about 50 ms instead of the store's default wait, which keeps the tests with
// a lock short.
constexpr std::chrono::milliseconds kShortWait{50};

// A run of the given minute, with its own UUID, as the window makes it.
RunRecord RunAt(int minute, std::size_t detailLines = 1) {
  // The text is 24 characters and a terminator, so it fits for minutes 0 to 59. Two digits for the
  // minute keep the order of the texts the same as the order in time.
  char started[32];
  std::snprintf(started, sizeof started, "2026-12-16T10:%02d:00.000Z", minute);
  RunRecord record = PassingRecord(started);
  record.identity.uuid = records::NewUuid();
  // Each line is 60 bytes, so the argument sets the record's size: 3000 lines make 180,000 bytes
  // of detail text.
  record.outcome.detailPane.assign(detailLines, std::string(60, 'd'));
  return record;
}

// List gives the newest record first, so the result is walked backwards and callers compare oldest
// first. A file that cannot be read fails the test and gives an empty list.
std::vector<std::string> StartedOf(const std::filesystem::path& file) {
  std::vector<std::string> started;
  const auto listed = SqliteRecordStore(file, OpenMode::ReadOnly).List({});
  EXPECT_TRUE(listed.value) << listed.error;
  if (!listed.value) return started;
  for (auto it = listed.value->rbegin(); it != listed.value->rend(); ++it) {
    started.push_back(it->identity.started);
  }
  return started;
}

// The newline that ends the last line adds no empty entry, so for a side file the size is its
// number of records, one to a line.
std::vector<std::string> FileLines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the tool in this process and catches both of its streams, so a test can look at the status,
// the output and the errors of one command together.
ToolRun Tool(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = records::RunRecordsTool(args, "", out, err);
  return ToolRun{status, out.str(), err.str()};
}

// The folder is declared before the path built from it, since members are initialised in that
// order. Writers are locals of the tests and so end before `reports`, whose sink they write to.
class KeepingTest : public ::testing::Test {
 protected:
  // Each call makes a store of its own on the same file, so a test can save through the writer
  // while other connections lock or read that file.
  std::unique_ptr<RecordWriter> MakeWriter() {
    return std::make_unique<RecordWriter>(
        std::make_shared<SqliteRecordStore>(file, OpenMode::ReadWrite,
                                            SqliteStoreOptions{kShortWait, {}}),
        reports.Sink(), records::UnsavedRecordsFile(file));
  }

  TempFolder folder;
  std::filesystem::path file = folder / "records.sqlite";
  Reports reports;
};

TEST(UnsavedRecordsFile, IsBesideTheDatabase) {
  EXPECT_EQ(records::UnsavedRecordsFile("/data/records.sqlite"),
            std::filesystem::path("/data/records.unsaved.jsonl"));
}

// The UUID decides what is the same record: the second save adds no row and answers with the
// number of the first.
TEST_F(KeepingTest, ARecordSavedTwiceIsKeptOnce) {
  SqliteRecordStore store(file, OpenMode::ReadWrite);
  const RunRecord record = RunAt(1);
  const auto first = store.Save(record);
  const auto again = store.Save(record);
  ASSERT_TRUE(first.value && again.value);
  EXPECT_FALSE(first.value->alreadyKept);
  EXPECT_TRUE(again.value->alreadyKept);
  EXPECT_EQ(again.value->id, first.value->id);
  EXPECT_EQ(StartedOf(file).size(), 1u);
  EXPECT_EQ(SqliteRecordStore(file, OpenMode::ReadOnly).Get(1).value->identity.uuid,
            record.identity.uuid);
}

TEST_F(KeepingTest, ALockedFileKeepsTheRecordsAndSavesThemInOrderOnceFree) {
  { SqliteRecordStore(file, OpenMode::ReadWrite).Save(RunAt(0)).value.value(); }
  // The database already holds the run of minute 0, so what the lock stops is the saving of
  // records and not the making of the file.
  auto writer = MakeWriter();
  {
    RawConnection other(file);
    ASSERT_EQ(other.Execute("BEGIN IMMEDIATE"), SQLITE_OK);  // holds the write lock
    writer->Submit(RunAt(1));
    writer->Submit(RunAt(2));
    // The count and the reports are settled only once the writer is idle; read earlier, they could
    // still lack the second record.
    writer->WaitUntilIdle();
    EXPECT_EQ(writer->KeptCount(), 2u);
    // Exactly two reports, one for each record: trying the first again when the second arrives
    // adds no further line.
    EXPECT_THAT(reports.Lines(),
                ElementsAre(AllOf(StartsWith("Run record of 2026-12-16T10:01:00.000Z not saved: "),
                                  HasSubstr("database is locked"), HasSubstr("; kept")),
                            StartsWith("Run record of 2026-12-16T10:02:00.000Z not saved: ")));
    ASSERT_EQ(other.Execute("ROLLBACK"), SQLITE_OK);
  }
  // Nothing but this new record is handed in after the lock is gone, and the two kept ones are
  // saved before it, which gives the order 0, 1, 2, 3.
  writer->Submit(RunAt(3));
  writer->WaitUntilIdle();
  EXPECT_EQ(writer->KeptCount(), 0u);
  EXPECT_THAT(StartedOf(file), ElementsAre("2026-12-16T10:00:00.000Z", "2026-12-16T10:01:00.000Z",
                                           "2026-12-16T10:02:00.000Z", "2026-12-16T10:03:00.000Z"));
  EXPECT_THAT(reports.Lines(),
              Contains("Run record of 2026-12-16T10:02:00.000Z saved on a later try"));
}

TEST_F(KeepingTest, WhatIsStillLockedAtTheEndGoesToTheSideFileAndImportBringsItBackOnce) {
  { SqliteRecordStore(file, OpenMode::ReadWrite).Save(RunAt(0)).value.value(); }
  const auto side = records::UnsavedRecordsFile(file);
  std::vector<RunRecord> lost = {RunAt(1, 500), RunAt(2)};
  // The first three bytes are also well formed as UTF-8, so a side file that guessed the encoding
  // would change them. The comparison at the end wants the same bytes back.
  lost[1].outcome.resultPane.push_back("\xE9\x80\x81 Windows-1252 as it stood");
  {
    RawConnection other(file);
    ASSERT_EQ(other.Execute("BEGIN IMMEDIATE"), SQLITE_OK);
    auto writer = MakeWriter();
    for (const RunRecord& record : lost) writer->Submit(record);
    const auto before = std::chrono::steady_clock::now();
    writer->Finish();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2))
        << "one failed try at the end, not one per record";
    // The lock is let go only after Finish has returned, so the last try fails too and both
    // records have to go to the side file.
    ASSERT_EQ(other.Execute("ROLLBACK"), SQLITE_OK);
  }
  EXPECT_THAT(
      reports.Lines(),
      Contains(AllOf(StartsWith("Run record of 2026-12-16T10:02:00.000Z not saved: "),
                     HasSubstr("database is locked"), EndsWith("; kept in " + side.string()))));
  ASSERT_EQ(FileLines(side).size(), 2u);

  const ToolRun imported = Tool({"--db", file.string(), "import", side.string()});
  EXPECT_EQ(imported.status, kExitDone) << imported.err;
  EXPECT_THAT(imported.out, HasSubstr("Imported 2 records"));
  // The import leaves the side file where it is, so the same command can run twice. The second
  // time both records are known by their UUIDs: 0 imported, 2 already there.
  const ToolRun again = Tool({"--db", file.string(), "import", side.string()});
  EXPECT_THAT(again.out,
              HasSubstr("Imported 0 records into " + file.string() + " (2 already there)"));
  EXPECT_EQ(StartedOf(file).size(), 3u);

  // Whole records, both panes included, as the run left them.
  SqliteRecordStore reader(file, OpenMode::ReadOnly);
  // The run of minute 0 has number 1, so the imported ones are 2 and 3, and number 2 belongs to
  // lost[0].
  for (std::int64_t id = 2; id <= 3; ++id) {
    RunRecord got = reader.Get(id).value.value();
    // The number is given by the database and is no part of what was submitted, so it is cleared
    // before whole records are compared.
    got.identity.id = 0;
    EXPECT_EQ(got, lost[static_cast<std::size_t>(id - 2)]) << "record " << id;
  }
}

// A full disk, made with a small file-size limit (which any user may set on its own process):
// every write past it fails as it would on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // Ignored before the limit is lowered, because the signal's default action ends the process at
    // the first write past the limit.
    previous_ = std::signal(SIGXFSZ, SIG_IGN);  // EFBIG instead of the signal
    if (getrlimit(RLIMIT_FSIZE, &old_) != 0) return;
    rlimit limited = old_;
    // Only the soft limit is lowered. The hard one stays, since a process without privileges may
    // raise its soft limit again only up to that.
    limited.rlim_cur = bytes;
    set_ = setrlimit(RLIMIT_FSIZE, &limited) == 0;
  }
  // Covers a test that leaves early, by a skip or a failed assertion: the limit holds for the
  // whole process and would reach the tests after it.
  ~FileSizeLimit() { Lift(); }
  bool Set() const { return set_; }
  // The limit goes back before the signal's handling, so no write in between can end the process.
  // Both marks are then reset, which makes a second call, such as the destructor's, do nothing.
  void Lift() {
    if (set_) setrlimit(RLIMIT_FSIZE, &old_);
    if (previous_ != SIG_ERR) std::signal(SIGXFSZ, previous_);
    set_ = false;
    previous_ = SIG_ERR;
  }

 private:
  rlimit old_{};
  bool set_ = false;
  // SIG_ERR stands for nothing to restore; it is also what std::signal returns when it fails.
  void (*previous_)(int) = SIG_ERR;
};

TEST_F(KeepingTest, AFullDiskLosesNoRunAndDoublesNoneOnceSpaceReturns) {
  { SqliteRecordStore(file, OpenMode::ReadWrite).Save(RunAt(0)).value.value(); }
  auto writer = MakeWriter();
  // 65,536 bytes for any one file, against 180,000 bytes of detail text in each record below, so
  // none of the three can be saved while the limit holds.
  FileSizeLimit full(64 * 1024);
  if (!full.Set()) GTEST_SKIP() << "no file-size limit can be set here";
  // Each record's detail pane is larger than what the disk has left.
  for (int minute = 1; minute <= 3; ++minute) writer->Submit(RunAt(minute, 3000));
  // The limit is lifted only when the writer is idle, so that all three records have met it.
  writer->WaitUntilIdle();
  full.Lift();
  EXPECT_EQ(writer->KeptCount(), 3u);
  EXPECT_THAT(reports.Lines(),
              Contains(StartsWith("Run record of 2026-12-16T10:01:00.000Z not saved: ")));

  writer->Submit(RunAt(4));
  writer->WaitUntilIdle();
  EXPECT_EQ(writer->KeptCount(), 0u);
  EXPECT_THAT(StartedOf(file), ElementsAre("2026-12-16T10:00:00.000Z", "2026-12-16T10:01:00.000Z",
                                           "2026-12-16T10:02:00.000Z", "2026-12-16T10:03:00.000Z",
                                           "2026-12-16T10:04:00.000Z"));
  // Number 2 is the first record saved after the limit was lifted; all its 3000 lines show that no
  // part of a failed try was kept.
  EXPECT_EQ(SqliteRecordStore(file, OpenMode::ReadOnly).Get(2).value->outcome.detailPane.size(),
            3000u);
}

TEST_F(KeepingTest, AFolderThatCannotBeWrittenSendsTheSideFileToTheTemporaryFolder) {
  // A plain file where the records' folder should be: nothing can be made in it, for root too.
  { std::ofstream(folder / "blocked") << "x"; }
  // The test folder's own name goes into the file names, since the side file ends up in the
  // temporary folder that other runs share.
  const std::string name = folder.path().filename().string();
  const auto blocked = folder / "blocked" / (name + ".sqlite");
  const auto temporary = std::filesystem::temp_directory_path() / (name + ".unsaved.jsonl");
  {
    // The block ends the writer without a call to Finish: its destructor hands the kept record to
    // the side file before the reports are read.
    RecordWriter writer(std::make_shared<SqliteRecordStore>(blocked, OpenMode::ReadWrite),
                        reports.Sink(), records::UnsavedRecordsFile(blocked));
    writer.Submit(RunAt(1));
  }
  // Two reports for one record: the first when the save fails, the second at the end, when it
  // names the place where the record was kept.
  EXPECT_THAT(reports.Lines(),
              ElementsAre(StartsWith("Run record of 2026-12-16T10:01:00.000Z not saved: "),
                          AllOf(StartsWith("Run record of 2026-12-16T10:01:00.000Z not saved: "),
                                HasSubstr("; kept in " + temporary.string()))));
  EXPECT_EQ(FileLines(temporary).size(), 1u);
  const ToolRun imported = Tool({"--db", file.string(), "import", temporary.string()});
  EXPECT_THAT(imported.out, HasSubstr("Imported 1 records"));
  // This file lies outside the fixture's folder, so the test removes it itself.
  std::filesystem::remove(temporary);
}

TEST_F(KeepingTest, AReadOnlyFolderLosesNothing) {
  const auto readOnly = folder / "read-only";
  std::filesystem::create_directory(readOnly);
  std::filesystem::permissions(
      readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  // Trying to write tells more than the permissions do: root passes them by, and the save would
  // then succeed.
  if (std::ofstream(readOnly / "probe")) {
    GTEST_SKIP() << "this user writes into read-only folders (root); the folder that cannot be "
                    "written is tested with a file in its place";
  }
  const std::string name = folder.path().filename().string();
  const auto db = readOnly / (name + ".sqlite");
  const auto temporary = std::filesystem::temp_directory_path() / (name + ".unsaved.jsonl");
  {
    RecordWriter writer(std::make_shared<SqliteRecordStore>(db, OpenMode::ReadWrite),
                        reports.Sink(), records::UnsavedRecordsFile(db));
    writer.Submit(RunAt(1));
  }
  EXPECT_THAT(reports.Lines(), Contains(HasSubstr("; kept in " + temporary.string())));
  EXPECT_EQ(FileLines(temporary).size(), 1u);
  std::filesystem::remove(temporary);
}

}  // namespace
}  // namespace station::testing
