#include "operator/operator_model.h"

#include <algorithm>

#include "engine/detection_tick.h"
#include "engine/run_sequence.h"
#include "log/text_format.h"
#include "operator/test_number.h"
#include "text/trimmed_text.h"

namespace station {

namespace {

// The head of the line that says a run is a retest, written above its verdict.
constexpr const char* kRetestLineStart = "Retest of ";

DeviceLibraryPtr OrNoBoards(DeviceLibraryPtr library) {
  return library ? std::move(library) : std::make_shared<NoBoardsLibrary>();
}

std::vector<std::string> DesignTests() {
  return {"Test 0", "Test 1", "Test 2", "Test 3"};
}

std::string TestEntry(int test) {
  return "Test " + std::to_string(test);
}

// A serial as a line quotes it: a scanner's stray keys never make a line run on.
constexpr std::size_t kShownSerialLength = 40;

std::string QuotedSerial(const std::string& serial) {
  std::string quoted = "\"";
  quoted += Shortened(serial, kShownSerialLength);
  quoted += '"';
  return quoted;
}

// "2026-12-16T06:04:46.123Z" as "2026-12-16 06:04 UTC"; another form as it is.
std::string RunTime(const std::string& started) {
  if (started.size() < 16 || started[10] != 'T') return started;
  std::string shown = started.substr(0, 10);
  shown += ' ';
  shown += started.substr(11, 5);
  shown += " UTC";
  return shown;
}

std::string RetestLine(const std::string& serial, const EarlierRun& earlier) {
  std::string line = kRetestLineStart;
  line += serial;
  line += ": last run ";
  line += earlier.verdict;
  line += " on ";
  line += RunTime(earlier.started);
  line += " at ";
  line += earlier.station;
  return line;
}

}  // namespace

OperatorModel::OperatorModel(OperatorSetup setup, Pane& resultPane, Pane& detailPane)
    : clock_(std::move(setup.clock)),
      station_(OrNoBoards(std::move(setup.library)), resultPane, detailPane),
      available_(DesignTests()),
      detectionEnabled_(true) {
  station_.boardLibraryProblem = std::move(setup.boardLibraryProblem);
  if (setup.production) ApplyPlan(setup.production->plan);
  // The slider's first notification: the plan takes its clock, and the pane starts empty.
  MoveSlider(slider_);
  // From here on the plan is held.
  production_ = std::move(setup.production);
}

void OperatorModel::ApplyPlan(const ProductionPlan& plan) {
  for (const int test : plan.order) {
    const std::string entry = TestEntry(test);
    available_.erase(std::remove(available_.begin(), available_.end(), entry), available_.end());
    runOrder_.push_back(entry);
  }
  checkDioConfig_ = plan.checkDioConfig;
  checkSlowDio_ = plan.checkSlowDio;
  checkFifoSize_ = plan.checkFifoSize;
  slider_ = plan.clockMHz;
}

bool OperatorModel::HeldByPlan(ModelChange shown) {
  if (!production_) return false;
  Tell(shown);  // the control goes back to the plan
  return true;
}

void OperatorModel::Tell(ModelChange change) {
  if (view_ != nullptr) view_->Show(change);
}

bool OperatorModel::RefusedDuringRun(ModelChange shown) {
  if (!station_.runInProgress) return false;
  Tell(shown);  // the control goes back to what stands
  return true;
}

void OperatorModel::MoveSlider(int position) {
  if (RefusedDuringRun(ModelChange::Clock) || HeldByPlan(ModelChange::Clock)) return;
  // Every notification runs this, even one that leaves the position where it was.
  slider_ = std::clamp(position, kSliderMinMHz, kSliderMaxMHz);
  const auto mhz = static_cast<std::uint32_t>(slider_);
  for (auto& row : station_.plan) ApplySliderClock(row, mhz);
  station_.log.ClearResult();
  station_.PlanAnnounced = false;
  Tell(ModelChange::Clock);
}

const std::vector<std::string>& OperatorModel::Entries(TestList list) const {
  return list == TestList::Available ? available_ : runOrder_;
}

const std::optional<std::string>& OperatorModel::Selected(TestList list) const {
  return list == TestList::Available ? availableSelected_ : runOrderSelected_;
}

void OperatorModel::Select(TestList list, std::optional<std::string> entry) {
  if (RefusedDuringRun(ModelChange::Lists) || HeldByPlan(ModelChange::Lists)) return;
  const auto& entries = Entries(list);
  if (entry && std::find(entries.begin(), entries.end(), *entry) == entries.end()) entry.reset();
  (list == TestList::Available ? availableSelected_ : runOrderSelected_) = std::move(entry);
  Tell(ModelChange::Lists);
}

void OperatorModel::MoveSelected(TestList from) {
  if (RefusedDuringRun(ModelChange::Lists) || HeldByPlan(ModelChange::Lists)) return;
  const bool toRunOrder = from == TestList::Available;
  auto& source = toRunOrder ? available_ : runOrder_;
  auto& target = toRunOrder ? runOrder_ : available_;
  auto& selected = toRunOrder ? availableSelected_ : runOrderSelected_;
  if (!selected) return;
  const auto found = std::find(source.begin(), source.end(), *selected);
  if (found == source.end()) return;
  const std::string entry = *found;
  source.erase(found);
  // The execute order takes it at its end; the available tests keep their sorted order. The
  // target's selection stays on the entry it was on.
  if (toRunOrder) {
    target.push_back(entry);
  } else {
    target.insert(std::upper_bound(target.begin(), target.end(), entry), entry);
  }
  // The source's first entry becomes the selected one.
  selected = source.empty() ? std::nullopt : std::optional<std::string>(source.front());
  Tell(ModelChange::Lists);
}

bool OperatorModel::Option(OperatorOption option) const {
  switch (option) {
    case OperatorOption::CheckDioConfig:
      return checkDioConfig_;
    case OperatorOption::CheckSlowDio:
      return checkSlowDio_;
    case OperatorOption::CheckFifoSize:
      return checkFifoSize_;
    case OperatorOption::VerboseLog:
      return station_.verboseLog->load();
  }
  return false;
}

void OperatorModel::SetOption(OperatorOption option, bool ticked) {
  if (option != OperatorOption::VerboseLog &&
      (RefusedDuringRun(ModelChange::Options) || HeldByPlan(ModelChange::Options))) {
    return;
  }
  switch (option) {
    case OperatorOption::CheckDioConfig:
      checkDioConfig_ = ticked;
      break;
    case OperatorOption::CheckSlowDio:
      checkSlowDio_ = ticked;
      break;
    case OperatorOption::CheckFifoSize:
      checkFifoSize_ = ticked;
      break;
    case OperatorOption::VerboseLog:
      // The stream reader reads this one option itself, from its own thread.
      station_.verboseLog->store(ticked);
      break;
  }
  Tell(ModelChange::Options);
}

void OperatorModel::SetTestNumber(int number) {
  if (RefusedDuringRun(ModelChange::TestNumber) || HeldByPlan(ModelChange::TestNumber)) return;
  // A click must never hand the engine a test that does not exist.
  testNumber_ = std::clamp(number, kTestNumberMin, kTestNumberMax);
  Tell(ModelChange::TestNumber);
}

void OperatorModel::TypeTestNumber(std::string_view text) {
  SetTestNumber(WholeNumber(text).value_or(0));
}

bool OperatorModel::Enabled(Control control) const {
  // The stream reader reads VerboseLog live, by design.
  if (control == Control::VerboseLog) return true;
  if (controlsHeld_) return false;
  if (control == Control::SequenceButton) return sequenceEnabled_;
  // Production mode holds the plan: nothing that sets up a run or acts on a board outside one.
  return !production_;
}

bool OperatorModel::Enabled(ProductionControl control) const {
  if (!production_ || controlsHeld_) return false;
  const bool asked = production_->operatorName == OperatorNameRule::Asked;
  switch (control) {
    case ProductionControl::SerialField:
      return true;
    case ProductionControl::OperatorField:
      return asked && !operatorName_;
    case ProductionControl::ChangeOperator:
      return asked && operatorName_.has_value();
  }
  return false;
}

void OperatorModel::TypeSerial(std::string_view text) {
  if (!production_ || RefusedDuringRun(ModelChange::Serial)) return;
  serial_ = std::string(text);
  Tell(ModelChange::Serial);
}

ClickResult OperatorModel::RefuseScan(const std::string& line) {
  station_.log.ClearResult();
  station_.log.LogLine(line);
  return ClickResult::NoRun;
}

ClickResult OperatorModel::EnterSerial() {
  if (station_.runInProgress) return ClickResult::Refused;
  if (!production_) return ClickResult::NoRun;
  const std::string serial = Trimmed(serial_);
  // Emptied at once, ready for the next board whatever this scan comes to.
  serial_.clear();
  Tell(ModelChange::Serial);
  // The last verdict stays on the banner until this scan.
  banner_ = kIdle;
  Tell(ModelChange::Banner);
  if (production_->operatorName == OperatorNameRule::Asked && !operatorName_) {
    return RefuseScan("No run: the operator's name is needed first.");
  }
  if (serial.empty()) return RefuseScan("No run: scan the board's serial first.");
  if (production_->serial && !production_->serial->Matches(serial)) {
    std::string line = "Serial ";
    line += QuotedSerial(serial);
    line += " refused: a serial looks like ";
    line += production_->serial->Text();
    line += "; no run.";
    return RefuseScan(line);
  }
  const std::optional<EarlierRun> earlier =
      recorder_ != nullptr ? recorder_->LatestRunOf(serial) : std::nullopt;
  if (earlier) retestLine_ = RetestLine(serial, *earlier);
  if (recorder_ != nullptr) {
    recorder_->NextRunIs(
        BoardRun{serial, operatorName_, production_->planIdentity, earlier.has_value()});
  }
  const ClickResult result = RunClick(TestButton::Sequence);
  retestLine_.reset();
  return result;
}

void OperatorModel::GiveOperatorName(std::string_view name) {
  if (!production_ || RefusedDuringRun(ModelChange::OperatorName)) return;
  std::string given = Trimmed(name);
  if (given.empty() || production_->operatorName != OperatorNameRule::Asked) return;
  operatorName_ = std::move(given);
  Tell(ModelChange::OperatorName);
}

void OperatorModel::ChangeOperator() {
  if (!production_ || RefusedDuringRun(ModelChange::OperatorName)) return;
  operatorName_.reset();
  Tell(ModelChange::OperatorName);
}

CloseAnswer OperatorModel::AskClose() {
  if (!station_.runInProgress) return CloseAnswer::Now;
  if (closeAfterRun_) return CloseAnswer::StillWaiting;
  closeAfterRun_ = true;
  return CloseAnswer::AfterRun;
}

bool OperatorModel::TakeCloseAfterRun() {
  if (station_.runInProgress || !closeAfterRun_) return false;
  closeAfterRun_ = false;
  return true;
}

void OperatorModel::ClearFifo(BoardRole role, FifoClear kind) {
  // A clear under a running stream would stall it into a lock-up; production mode holds it.
  if (station_.runInProgress || production_) return;
  const bool reference = role == BoardRole::Reference;
  const bool hard = kind == FifoClear::Hard;
  const DeviceIndex board =
      reference ? station_.roles.RefBoard.load() : station_.roles.UutBoard.load();
  if (board >= static_cast<DeviceIndex>(kMaxDevices)) return;  // no board of that role
  station_.log.LogDetail(
      std::string(reference ? "Clearing Reference Board (" : "Clearing Board Under Test (") +
      std::to_string(board) + (hard ? ") FIFO HARD" : ") FIFO"));
  // A maintenance action outside any run: the operator sees its effect in the next run.
  static_cast<void>(
      station_.library->TERVEX_ClearFIFO(board, hard ? kClearFifoHard : kClearFifoSoft));
}

ClickResult OperatorModel::ClickTest(TestButton button) {
  if (production_ && !station_.runInProgress) {
    // The single test is held; the sequence button is the scan's Enter.
    return button == TestButton::Single ? ClickResult::NoRun : EnterSerial();
  }
  return RunClick(button);
}

ClickResult OperatorModel::RunClick(TestButton button) {
  const bool single = button == TestButton::Single;
  // A click during a run (the run handles messages while it waits) starts nothing, and the click
  // in progress keeps its own bookkeeping.
  if (station_.runInProgress) return ClickResult::Refused;
  clickShownTesting_ = false;
  if (recorder_ != nullptr) recorder_->BeforeClick(station_.log);
  controlsHeld_ = true;
  clicking_ = true;
  Tell(ModelChange::RunHold);
  std::optional<RunOutcome> outcome = ::station::TestButtonClick(station_, *this, *clock_, single);
  clicking_ = false;
  controlsHeld_ = false;
  inputToDrop_ = clickShownTesting_;
  Tell(ModelChange::RunHold);
  // After the verdict is shown, and before queued lines of given-up threads are flushed; a
  // record that cannot be saved changes nothing here.
  if (recorder_ != nullptr) recorder_->AfterClick(std::move(outcome), station_.log);
  if (!clickShownTesting_) return ClickResult::NoRun;
  Tell(ModelChange::Verdict);
  return ClickResult::RunHeld;
}

std::optional<VerdictLines> OperatorModel::LastVerdictLines() const {
  const Pane& pane = station_.log.ResultPane();
  const int count = pane.LineCount();
  for (int i = 0; i < count; ++i) {
    if (pane.Line(i).rfind("Overall: ", 0) != 0) continue;
    const bool retestAbove = i > 0 && pane.Line(i - 1).rfind(kRetestLineStart, 0) == 0;
    VerdictLines lines{i, std::nullopt, retestAbove ? i - 1 : i};
    for (int j = i + 1; j < count; ++j) {
      const std::string line = pane.Line(j);
      if (line.size() >= 4 && line.compare(line.size() - 4, 4, "FAIL") == 0) {
        lines.firstFail = j;
        break;
      }
    }
    return lines;
  }
  return std::nullopt;
}

void OperatorModel::WaitForRecords() {
  if (recorder_ != nullptr) recorder_->WaitUntilSaved();
}

void OperatorModel::DetectionTick() {
  CheckTimeTimer(station_, *this);
}

void OperatorModel::Close() {
  if (closed_) return;
  closed_ = true;
  StopCheckTime();
  station_.log.Queue()->Close();
}

void OperatorModel::SetDetRefLabel(const std::string& text) {
  if (refLabel_ == text) return;  // ten times a second: only a change is shown
  refLabel_ = text;
  Tell(ModelChange::DetectionLabels);
}

void OperatorModel::SetDetTestLabel(const std::string& text) {
  if (uutLabel_ == text) return;
  uutLabel_ = text;
  Tell(ModelChange::DetectionLabels);
}

void OperatorModel::SetTestNewButtonEnabled(bool enabled) {
  sequenceEnabled_ = enabled;
  Tell(ModelChange::SequenceButton);
}

void OperatorModel::StopCheckTime() {
  detectionEnabled_ = false;
  if (view_ != nullptr) view_->SetDetectionTimer(DetectionTimerState::Stopped);
}

void OperatorModel::StartCheckTime() {
  if (closed_) return;
  detectionEnabled_ = true;
  if (view_ != nullptr) view_->SetDetectionTimer(DetectionTimerState::Running);
}

void OperatorModel::ShowBanner(StatusCode state) {
  // In production mode the last verdict stays until the next scan, boards swapped or not.
  const bool verdictShown = banner_ == kPass || banner_ == kFail;
  if (production_ && !clicking_ && state == kIdle && verdictShown) return;
  banner_ = state;
  if (state == kTesting) {
    clickShownTesting_ = true;
    // The run has just cleared the result pane: the serial's earlier run heads it.
    if (retestLine_) station_.log.LogLine(*retestLine_);
  }
  Tell(ModelChange::Banner);
}

void OperatorModel::ProcessMessages() {
  if (view_ != nullptr) view_->ProcessMessages();
}

}  // namespace station
