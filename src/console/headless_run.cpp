/*
 * Chains test runs on the form's detection ticks. A tick that finds the run waiting queues one
 * Step on the event loop; Step clicks once, prints the pane, and then either finishes or goes back
 * to waiting for the next tick. phase_ carries this cycle: ticks that arrive while a click is
 * being processed, or after the end, are dropped, so clicks never nest. The detail file is probed
 * by a separate function and written only in Finish.
 */
#include "console/headless_run.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "console/main_form.h"
#include "console/test_number_edit.h"

namespace station {

namespace {

constexpr std::chrono::milliseconds kWorkerWait{2000};

// Clicks instead of setting the state, so that handlers of the clicked signal run too. It only
// ticks: a box already on stays on when the option is absent.
void Tick(QCheckBox* box, bool wanted) {
  if (wanted && !box->isChecked()) box->click();
}

}  // namespace

std::optional<std::string> DetailFileProblem(const std::string& file) {
  const std::string refusal = "--detail: " + QuoteArgument(file);
  std::error_code error;
  const std::filesystem::path path(file);
  if (std::filesystem::is_directory(path, error)) return refusal + " is a folder";
  // Asked before the file is opened, since opening for append creates it and the answer decides
  // whether to remove it.
  const bool existed = std::filesystem::exists(path, error);
  const bool writable = std::ofstream(path, std::ios::binary | std::ios::app).is_open();
  if (!writable) return refusal + " cannot be written";
  if (!existed) std::filesystem::remove(path, error);  // a failure leaves an empty file: harmless
  return std::nullopt;
}

// The form is the QObject parent and deletes this object with itself; both streams are kept by
// reference and must outlive the run.
HeadlessRun::HeadlessRun(TMainForm& form, HeadlessActions actions, std::ostream& out,
                         std::ostream& err)
    : QObject(&form), form_(form), actions_(std::move(actions)), out_(out), err_(err) {
  connect(&form_, &TMainForm::DetectionTicked, this, &HeadlessRun::OnDetectionTick);
}

void HeadlessRun::OnDetectionTick() {
  if (phase_ != Phase::WaitingForTick) return;
  phase_ = Phase::Clicking;
  // The click runs the whole test with its own event processing: start it from the event loop,
  // not from inside the timer's tick.
  QTimer::singleShot(0, this, &HeadlessRun::Step);
}

void HeadlessRun::Step() {
  // Once for all runs: applying again before each click would press Add again for the same tests.
  if (!actionsApplied_) {
    actionsApplied_ = true;
    ApplyActions();
  }
  ClickOnce();
}

void HeadlessRun::ApplyActions() {
  const MainFormControls& c = form_.controls();
  if (actions_.clockMHz) c.TrackBar1->setValue(*actions_.clockMHz);
  for (const int test : actions_.list) {
    // An exact match, so that asking for 1 does not also find "Test 10".
    const auto found =
        c.TestsList->findItems(QStringLiteral("Test %1").arg(test), Qt::MatchExactly);
    if (found.isEmpty()) continue;
    c.TestsList->setCurrentItem(found.first());
    c.AddButton->click();
  }
  Tick(c.CheckDioConfig, actions_.checkDioConfig);
  Tick(c.CheckSlowDio, actions_.checkSlowDio);
  Tick(c.CheckFifoSize, actions_.checkFifoSize);
  Tick(c.VerboseLog, actions_.verboseLog);
  if (actions_.single) c.TestNumber->SetValue(*actions_.single);
}

void HeadlessRun::ClickOnce() {
  const MainFormControls& c = form_.controls();
  QPushButton* button = actions_.single ? c.RunSingleTest : c.TestNewButton;
  bool clicked = false;
  bool runStarted = false;
  // The lambda writes to locals by reference, so the connection is cut right after the click,
  // before they go out of scope.
  const auto connection = connect(&form_, &TMainForm::TestClickFinished, this, [&](bool started) {
    clicked = true;
    runStarted = started;
  });
  button->click();  // a disabled button does nothing
  disconnect(connection);
  if (!clicked) {
    err_ << "headless: \"" << button->text().toStdString()
         << "\" is disabled (both boards are needed): no run started\n";
    Finish(kExitNoRun);
    return;
  }

  // The pane as the run left it, with what its threads queued, before a detection tick can write.
  Station& station = form_.station();
  station.givenUp.WaitAll(kWorkerWait);
  // Flushed after the wait, so that lines queued during it still reach the printout.
  station.log.FlushPendingLog();
  for (const std::string& line : station.log.ResultPane().Lines()) out_ << line << '\n';
  out_.flush();
  if (!runStarted) {
    err_ << "headless: no run started (the result pane says why)\n";
    Finish(kExitNoRun);
    return;
  }

  ++runsDone_;
  const bool passed = station.StatusShown == kPass;
  if (actions_.runs > 1) {
    out_ << "===== run " << runsDone_ << ": " << (passed ? "PASS" : "FAIL") << '\n';
    out_.flush();
  }
  if (runsDone_ >= actions_.runs) {
    Finish(passed ? kExitPass : kExitFail);
    return;
  }
  phase_ = Phase::WaitingForTick;  // the next click once a detection tick has run
}

// A detail file that fails to write turns a pass (0) into a failure (1); statuses 1 and 2 stay as
// they are.
void HeadlessRun::Finish(int status) {
  phase_ = Phase::Done;
  if (actions_.detailFile) {
    std::ofstream file(*actions_.detailFile, std::ios::binary | std::ios::trunc);
    for (const std::string& line : form_.station().log.DetailPane().Lines()) file << line << '\n';
    file.close();
    // Tested after close, because buffered bytes may fail only when they are flushed.
    if (!file) {
      err_ << "headless: cannot write the detail pane to " << *actions_.detailFile << '\n';
      if (status == kExitPass) status = kExitFail;
    }
  }
  // Only asks the event loop to return; the callers still run to their end.
  QCoreApplication::exit(status);
}

}  // namespace station
