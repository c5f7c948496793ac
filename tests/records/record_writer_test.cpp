// Saving off the window's thread: every submitted record is saved before the writer goes, and a
// failure is one reported line, with the next record trying again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>

#include "records/record_writer.h"
#include "records/sqlite_record_store.h"
#include "sample_records.h"
#include "temp_folder.h"

namespace station::testing {
namespace {

using records::OpenMode;
using records::RecordWriter;
using records::SqliteRecordStore;
using ::testing::ElementsAre;
using ::testing::StartsWith;

class Reports {
 public:
  RecordWriter::Report Sink() {
    return [this](const std::string& line) {
      std::lock_guard lock(mutex_);
      lines_.push_back(line);
    };
  }
  std::vector<std::string> Lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

TEST(RecordWriter, SavesEverythingSubmittedBeforeItGoes) {
  TempFolder folder;
  Reports reports;
  {
    RecordWriter writer(
        std::make_shared<SqliteRecordStore>(folder / "r.sqlite", OpenMode::ReadWrite),
        reports.Sink());
    for (int i = 0; i < 5; ++i) writer.Submit(PassingRecord());
  }
  EXPECT_EQ(SqliteRecordStore(folder / "r.sqlite", OpenMode::ReadOnly).List({}).value->size(), 5u);
  EXPECT_TRUE(reports.Lines().empty());
}

TEST(RecordWriter, AFailedSaveIsOneLineAndTheNextRecordTriesAgain) {
  TempFolder folder;
  Reports reports;
  const auto blocker = folder / "records";
  { std::ofstream(blocker) << "a file where the folder should be"; }
  RecordWriter writer(
      std::make_shared<SqliteRecordStore>(blocker / "r.sqlite", OpenMode::ReadWrite),
      reports.Sink());
  writer.Submit(PassingRecord());
  writer.WaitUntilIdle();
  ASSERT_THAT(reports.Lines(), ElementsAre(StartsWith("Run record not saved: ")));

  std::filesystem::remove(blocker);
  writer.Submit(PassingRecord());
  writer.WaitUntilIdle();
  EXPECT_EQ(reports.Lines().size(), 1u);
  EXPECT_EQ(SqliteRecordStore(blocker / "r.sqlite", OpenMode::ReadOnly).List({}).value->size(), 1u);
}

TEST(RecordWriter, SaysOnceWhereRecordsGoWhenTheFileIsDamaged) {
  TempFolder folder;
  Reports reports;
  { std::ofstream(folder / "r.sqlite") << std::string(2048, 'x'); }
  RecordWriter writer(std::make_shared<SqliteRecordStore>(folder / "r.sqlite", OpenMode::ReadWrite),
                      reports.Sink());
  writer.Submit(PassingRecord());
  writer.Submit(PassingRecord());
  writer.WaitUntilIdle();
  EXPECT_THAT(reports.Lines(),
              ElementsAre("Run records: " + (folder / "r.sqlite").string() +
                          " is damaged and left as it is; this record and the next ones go to " +
                          (folder / "r.1.sqlite").string()));
}

}  // namespace
}  // namespace station::testing
