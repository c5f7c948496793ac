// A window put together with run records as the station programs put it keeps a record of each run
// that started, once its verdict is shown; a record that cannot be saved leaves the verdict as it
// is and says why in the detail pane.
#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QPushButton>
#include <fstream>

#include "form_fixture.h"
#include "programs/station_start.h"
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

// The recorder is declared after the window: it goes first, as in the station programs.
struct RecordingWindow {
  std::unique_ptr<TMainForm> form;
  std::unique_ptr<RunRecorder> recorder;
};

RecordingWindow MakeRecordingWindow(const RecordsSetup& records) {
  FormSetup setup;
  setup.library = IdealDefaultBench();
  auto form = std::make_unique<TMainForm>(std::move(setup));
  auto recorder = KeepRunRecords(form->model(), records);
  return {std::move(form), std::move(recorder)};
}

RecordsSetup SimulatedRecords(const std::filesystem::path& file) {
  RecordsSetup records;
  records.file = file.string();
  records.program = "fast-production-test-sim";
  records.simulated = true;
  return records;
}

TEST(RunRecords, EachRunThatStartedLeavesOneRecordOfThePaneAsItStood) {
  TempFolder folder;
  const auto file = folder / "records.sqlite";
  const RecordingWindow window = MakeRecordingWindow(SimulatedRecords(file));
  TMainForm* form = window.form.get();
  Control<QPushButton>(*form, "RunSingleTest")->click();  // no board known yet: no run
  form->CheckTimeTimerTick();
  Control<QPushButton>(*form, "RunSingleTest")->click();
  const std::vector<std::string> pane = form->station().log.ResultPane().Lines();
  window.recorder->WaitUntilSaved();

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
  const RecordingWindow window =
      MakeRecordingWindow(SimulatedRecords(folder / "blocked" / "records.sqlite"));
  TMainForm* form = window.form.get();
  form->CheckTimeTimerTick();
  Control<QPushButton>(*form, "RunSingleTest")->click();
  window.recorder->WaitUntilSaved();
  // The report comes through the model's log queue, which the window flushes.
  QCoreApplication::sendPostedEvents();

  EXPECT_EQ(form->station().StatusShown, kPass);
  EXPECT_EQ(form->station().log.ResultPane().Line(0), "Overall: PASS");
  EXPECT_THAT(form->station().log.DetailPane().Lines(), Contains(StartsWith("Run record of ")));
}

TEST(RunRecords, AFileLockedByAnotherProgramLeavesTheVerdictAndLosesNoRecord) {
  TempFolder folder;
  const auto file = folder / "records.sqlite";
  RecordsSetup records;
  records.file = file.string();
  records.program = "fast-production-test-sim";
  records.busyWait = std::chrono::milliseconds(50);
  const RecordingWindow window = MakeRecordingWindow(records);
  TMainForm* form = window.form.get();
  form->CheckTimeTimerTick();
  Control<QPushButton>(*form, "RunSingleTest")->click();
  window.recorder->WaitUntilSaved();
  {
    // Another program holds the file's write lock through two runs.
    RawConnection other(file);
    ASSERT_EQ(other.Execute("BEGIN IMMEDIATE"), SQLITE_OK);
    for (int run = 0; run < 2; ++run) {
      Control<QPushButton>(*form, "RunSingleTest")->click();
      EXPECT_EQ(form->station().StatusShown, kPass);
      EXPECT_EQ(form->station().log.ResultPane().Line(0), "Overall: PASS");
    }
    window.recorder->WaitUntilSaved();
    QCoreApplication::sendPostedEvents();
    EXPECT_THAT(form->station().log.DetailPane().Lines(),
                Contains(AllOf(StartsWith("Run record of "), HasSubstr("database is locked"))));
    ASSERT_EQ(other.Execute("ROLLBACK"), SQLITE_OK);
  }
  // Still locked when the station ends: the last one goes to the side file.
  RawConnection other(file);
  ASSERT_EQ(other.Execute("BEGIN IMMEDIATE"), SQLITE_OK);
  Control<QPushButton>(*form, "RunSingleTest")->click();
  window.recorder->Finish();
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
