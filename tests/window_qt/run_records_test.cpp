// The window keeps a record of each run that started, once its verdict is shown; a record that
// cannot be saved leaves the verdict as it is and says why in the detail pane.
#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QPushButton>
#include <fstream>

#include "form_fixture.h"
#include "records/journal/record_writer.h"
#include "records/raw_connection.h"
#include "records/sqlite/sqlite_record_store.h"
#include "test_folder.h"

namespace station::testing {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::StartsWith;

std::unique_ptr<TMainForm> MakeRecordingForm(const std::filesystem::path& file) {
  FormSetup setup;
  setup.library = IdealDefaultBench();
  setup.records.file = file.string();
  setup.records.program = "fast-production-test-sim";
  setup.records.simulated = true;
  return std::make_unique<TMainForm>(std::move(setup));
}

TEST(RunRecords, EachRunThatStartedLeavesOneRecordOfThePaneAsItStood) {
  TempFolder folder;
  const auto file = folder / "records.sqlite";
  auto form = MakeRecordingForm(file);
  Control<QPushButton>(*form, "RunSingleTest")->click();  // no board known yet: no run
  form->CheckTimeTimerTick();
  Control<QPushButton>(*form, "RunSingleTest")->click();
  const std::vector<std::string> pane = form->station().log.ResultPane().Lines();
  form->recordSaver().WaitUntilSaved();

  records::SqliteRecordStore store(file, records::OpenMode::ReadOnly);
  const auto listed = store.List({});
  ASSERT_TRUE(listed.value) << listed.error;
  ASSERT_EQ(listed.value->size(), 1u);
  const auto record = store.Get(listed.value->front().identity.id);
  ASSERT_TRUE(record.value);
  EXPECT_EQ(record.value->outcome.verdict, RunVerdict::Pass);
  EXPECT_EQ(record.value->outcome.resultPane, pane);
  EXPECT_EQ(record.value->identity.program, "fast-production-test-sim");
  EXPECT_EQ(record.value->identity.version, GetVersionString(BuildVersionRecord()));
  EXPECT_LE(record.value->identity.started, record.value->identity.ended);
}

TEST(RunRecords, ARecordThatCannotBeSavedLeavesTheVerdictAndSaysWhy) {
  TempFolder folder;
  { std::ofstream(folder / "blocked") << "a file where the folder should be"; }
  auto form = MakeRecordingForm(folder / "blocked" / "records.sqlite");
  form->CheckTimeTimerTick();
  Control<QPushButton>(*form, "RunSingleTest")->click();
  form->recordSaver().WaitUntilSaved();
  QCoreApplication::sendPostedEvents();  // the report comes through the window's log queue

  EXPECT_EQ(form->station().StatusShown, kPass);
  EXPECT_EQ(form->station().log.ResultPane().Line(0), "Overall: PASS");
  EXPECT_THAT(form->station().log.DetailPane().Lines(), Contains(StartsWith("Run record of ")));
}

TEST(RunRecords, AFileLockedByAnotherProgramLeavesTheVerdictAndLosesNoRecord) {
  TempFolder folder;
  const auto file = folder / "records.sqlite";
  FormSetup setup;
  setup.library = IdealDefaultBench();
  setup.records.file = file.string();
  setup.records.program = "fast-production-test-sim";
  setup.records.busyWait = std::chrono::milliseconds(50);
  auto form = std::make_unique<TMainForm>(std::move(setup));
  form->CheckTimeTimerTick();
  Control<QPushButton>(*form, "RunSingleTest")->click();
  form->recordSaver().WaitUntilSaved();
  {
    // Another program holds the file's write lock through two runs.
    RawConnection other(file);
    ASSERT_EQ(other.Execute("BEGIN IMMEDIATE"), SQLITE_OK);
    for (int run = 0; run < 2; ++run) {
      Control<QPushButton>(*form, "RunSingleTest")->click();
      EXPECT_EQ(form->station().StatusShown, kPass);
      EXPECT_EQ(form->station().log.ResultPane().Line(0), "Overall: PASS");
    }
    form->recordSaver().WaitUntilSaved();
    QCoreApplication::sendPostedEvents();
    EXPECT_THAT(form->station().log.DetailPane().Lines(),
                Contains(AllOf(StartsWith("Run record of "), HasSubstr("database is locked"))));
    ASSERT_EQ(other.Execute("ROLLBACK"), SQLITE_OK);
  }
  // Still locked when the station ends: the last one goes to the side file.
  RawConnection other(file);
  ASSERT_EQ(other.Execute("BEGIN IMMEDIATE"), SQLITE_OK);
  Control<QPushButton>(*form, "RunSingleTest")->click();
  form->recordSaver().Finish();
  ASSERT_EQ(other.Execute("ROLLBACK"), SQLITE_OK);

  records::SqliteRecordStore store(file, records::OpenMode::ReadOnly);
  EXPECT_EQ(store.List({}).value.value().size(), 1u) << "the two kept records were not retried yet";
  std::ifstream side(records::UnsavedRecordsFile(file));
  std::vector<std::string> lines;
  for (std::string line; std::getline(side, line);) lines.push_back(line);
  EXPECT_EQ(lines.size(), 3u) << "kept twice, then the last, all set aside at the end";
}

}  // namespace
}  // namespace station::testing
