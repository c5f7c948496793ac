// Saving off the window's thread: every submitted record is saved before the writer goes, and a
// failure is one reported line, with the next record trying again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>

#include "line_sink.h"
#include "records/journal/record_writer.h"
#include "records/sqlite/sqlite_record_store.h"
#include "sample_records.h"
#include "test_folder.h"

namespace station::testing {
namespace {

using records::OpenMode;
using records::RecordWriter;
using records::SqliteRecordStore;
using ::testing::ElementsAre;
using ::testing::StartsWith;

TEST(RecordWriter, SavesEverythingSubmittedBeforeItGoes) {
  TempFolder folder;
  Reports reports;
  {
    // The inner block destroys the writer before the file is opened for reading. Nothing waits for
    // idle here, so the destructor alone has to see the five saves through.
    RecordWriter writer(
        std::make_shared<SqliteRecordStore>(folder / "r.sqlite", OpenMode::ReadWrite),
        reports.Sink(), folder / "r.unsaved.jsonl");
    for (int i = 0; i < 5; ++i) writer.Submit(PassingRecord());
  }
  EXPECT_EQ(SqliteRecordStore(folder / "r.sqlite", OpenMode::ReadOnly).List({}).value->size(), 5u);
  EXPECT_TRUE(reports.Lines().empty());
}

TEST(RecordWriter, AFailedSaveIsOneLineAndTheNextRecordTriesAgain) {
  TempFolder folder;
  Reports reports;
  // A plain file takes the folder's name, so no database can be created beneath it until the file
  // is removed.
  const auto blocker = folder / "records";
  { std::ofstream(blocker) << "a file where the folder should be"; }
  RecordWriter writer(
      std::make_shared<SqliteRecordStore>(blocker / "r.sqlite", OpenMode::ReadWrite),
      reports.Sink(), folder / "r.unsaved.jsonl");
  writer.Submit(PassingRecord("2026-12-15T09:00:00.000Z"));
  writer.WaitUntilIdle();
  ASSERT_THAT(reports.Lines(),
              ElementsAre(StartsWith("Run record of 2026-12-15T09:00:00.000Z not saved: ")));
  // The failed record is held for another try, not dropped.
  EXPECT_EQ(writer.KeptCount(), 1u);

  // The kept record goes first, then the new one.
  std::filesystem::remove(blocker);
  // This submit sets off the retry as well: with the blocker gone, the 09:00 record is saved and
  // reported, then the 09:05 one is saved without a line.
  writer.Submit(PassingRecord("2026-12-15T09:05:00.000Z"));
  writer.WaitUntilIdle();
  EXPECT_THAT(reports.Lines(),
              ElementsAre(StartsWith("Run record of 2026-12-15T09:00:00.000Z not saved: "),
                          "Run record of 2026-12-15T09:00:00.000Z saved on a later try"));
  EXPECT_EQ(writer.KeptCount(), 0u);
  const auto listed = SqliteRecordStore(blocker / "r.sqlite", OpenMode::ReadOnly).List({});
  ASSERT_EQ(listed.value->size(), 2u);
  // The listing has the newest run first, which puts the 09:00 record at the back.
  EXPECT_EQ(listed.value->back().identity.started, "2026-12-15T09:00:00.000Z");
}

TEST(RecordWriter, SaysOnceWhereRecordsGoWhenTheFileIsDamaged) {
  TempFolder folder;
  // Reports is declared before the writer and so outlives it, as the writer holds its sink.
  Reports reports;
  { std::ofstream(folder / "r.sqlite") << std::string(2048, 'x'); }
  // 2048 bytes of 'x' lack the header that a SQLite file starts with, so the existing file can't
  // be opened as a database.
  RecordWriter writer(std::make_shared<SqliteRecordStore>(folder / "r.sqlite", OpenMode::ReadWrite),
                      reports.Sink(), folder / "r.unsaved.jsonl");
  writer.Submit(PassingRecord());
  writer.Submit(PassingRecord());
  writer.WaitUntilIdle();
  // Two records went in but exactly one line may come out, naming r.1.sqlite as the new place.
  EXPECT_THAT(reports.Lines(),
              ElementsAre("Run records: " + (folder / "r.sqlite").string() +
                          " is damaged and left as it is; this record and the next ones go to " +
                          (folder / "r.1.sqlite").string()));
}

}  // namespace
}  // namespace station::testing
