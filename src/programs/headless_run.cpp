#include "programs/headless_run.h"

#include <chrono>
#include <filesystem>
#include <fstream>

#include "text/exit_status.h"

namespace station {

namespace {

constexpr std::chrono::milliseconds kWorkerWait{2000};

// No window: what the threads queue is taken in whenever the run handles its messages.
class HeadlessView final : public OperatorView {
 public:
  explicit HeadlessView(Log& log) : log_(log) {}
  void Show(ModelChange) override {}
  void SetDetectionTimer(DetectionTimerState) override {}  // the runner ticks itself
  void ProcessMessages() override { log_.FlushPendingLog(); }

 private:
  Log& log_;
};

void ApplyActions(OperatorModel& model, const HeadlessActions& actions) {
  if (actions.clockMHz) model.MoveSlider(*actions.clockMHz);
  for (const int test : actions.list) {
    model.Select(TestList::Available, "Test " + std::to_string(test));
    model.MoveSelected(TestList::Available);
  }
  const std::pair<OperatorOption, bool> ticks[] = {
      {OperatorOption::CheckDioConfig, actions.checkDioConfig},
      {OperatorOption::CheckSlowDio, actions.checkSlowDio},
      {OperatorOption::CheckFifoSize, actions.checkFifoSize},
      {OperatorOption::VerboseLog, actions.verboseLog},
  };
  for (const auto& [option, wanted] : ticks) {
    if (wanted) model.SetOption(option, true);
  }
  if (actions.single) model.SetTestNumber(*actions.single);
}

void WriteDetailFile(Station& station, const std::string& file, int& status, std::ostream& err) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  for (const std::string& line : station.log.DetailPane().Lines()) out << line << '\n';
  out.close();
  if (!out) {
    err << "headless: cannot write the detail pane to " << file << '\n';
    if (status == kExitPass) status = kExitFail;
  }
}

// Why the actions cannot run as asked in the model's mode; nothing when they can. Production
// mode holds the plan and needs a serial; outside it there is no serial to give.
std::optional<std::string> ModeProblem(const OperatorModel& model, const HeadlessActions& actions) {
  if (!model.InProductionMode()) {
    if (actions.serial || actions.operatorName) {
      return "--serial and --operator are for production mode, which the settings do not set";
    }
    return std::nullopt;
  }
  const bool changesPlan = actions.clockMHz || !actions.list.empty() || actions.checkDioConfig ||
                           actions.checkSlowDio || actions.checkFifoSize || actions.single;
  if (changesPlan) {
    return "production mode holds the plan: --clock, --list, --check-* and --single are not taken";
  }
  if (!actions.serial) return "production mode: no run without the board's serial (--serial S)";
  const bool asked = model.Production()->operatorName == OperatorNameRule::Asked;
  if (asked && !actions.operatorName) {
    return "production mode: no run without the operator's name (--operator NAME)";
  }
  return std::nullopt;
}

// One click and its printed pane; the exit status when the runner must stop, else nothing.
std::optional<int> ClickOnce(OperatorModel& model, const HeadlessActions& actions, int runsDone,
                             std::ostream& out, std::ostream& err) {
  if (!actions.single && !model.Enabled(Control::SequenceButton)) {
    err << "headless: \"" << CaptionOf(Control::SequenceButton)
        << "\" is disabled (both boards are needed): no run started\n";
    return kExitNoRun;
  }
  // In production mode the serial is scanned, and its Enter is the click.
  if (actions.serial) model.TypeSerial(*actions.serial);
  const ClickResult result =
      actions.serial ? model.EnterSerial()
                     : model.ClickTest(actions.single ? TestButton::Single : TestButton::Sequence);

  // The pane as the run left it, with what its threads queued, before a detection tick can write.
  Station& station = model.station();
  station.givenUp.WaitAll(kWorkerWait);
  station.log.FlushPendingLog();
  for (const std::string& line : station.log.ResultPane().Lines()) out << line << '\n';
  out.flush();
  if (result != ClickResult::RunHeld) {
    err << "headless: no run started (the result pane says why)\n";
    return kExitNoRun;
  }
  const bool passed = station.StatusShown == kPass;
  if (actions.runs > 1) {
    out << "===== run " << runsDone + 1 << ": " << (passed ? "PASS" : "FAIL") << '\n';
    out.flush();
  }
  if (runsDone + 1 >= actions.runs) return passed ? kExitPass : kExitFail;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> DetailFileProblem(const std::string& file) {
  const std::string refusal = "--detail: " + QuoteArgument(file);
  std::error_code error;
  const std::filesystem::path path(file);
  if (std::filesystem::is_directory(path, error)) return refusal + " is a folder";
  const bool existed = std::filesystem::exists(path, error);
  const bool writable = std::ofstream(path, std::ios::binary | std::ios::app).is_open();
  if (!writable) return refusal + " cannot be written";
  if (!existed) std::filesystem::remove(path, error);  // a failure leaves an empty file: harmless
  return std::nullopt;
}

int RunHeadless(OperatorModel& model, const HeadlessActions& actions, std::ostream& out,
                std::ostream& err) {
  if (const auto problem = ModeProblem(model, actions)) {
    err << "headless: " << *problem << '\n';
    return kExitNoRun;
  }
  HeadlessView view(model.station().log);
  model.Attach(&view);
  if (actions.operatorName) model.GiveOperatorName(*actions.operatorName);
  // The actions come after the first detection tick, as an operator's would; every later click
  // after a tick of its own.
  model.DetectionTick();
  ApplyActions(model, actions);
  int status = kExitNoRun;
  for (int runsDone = 0;; ++runsDone) {
    if (const auto end = ClickOnce(model, actions, runsDone, out, err)) {
      status = *end;
      break;
    }
    // A verbose run's record takes longer to save than the next run takes to run.
    model.WaitForRecords();
    model.DetectionTick();
  }
  if (actions.detailFile) WriteDetailFile(model.station(), *actions.detailFile, status, err);
  model.Attach(nullptr);
  return status;
}

}  // namespace station
