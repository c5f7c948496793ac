// The operator's side of the station without any toolkit: what the controls hold, what the
// detection panel and the banner show, and what each thing the operator does decides. It is the
// engine's Console. The window is one view of it; the headless runner drives it with no view at
// all.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/console.h"
#include "engine/station.h"
#include "operator/operator_texts.h"
#include "operator/production_settings.h"
#include "operator/run_recorder.h"

namespace station {

// What a view is told to show again; it reads the new state back from the model.
enum class ModelChange {
  DetectionLabels,
  SequenceButton,
  Banner,
  Clock,    // the slider's position
  Lists,    // the available tests, the execute order and their selections
  Options,  // the check boxes and VerboseLog
  TestNumber,
  RunHold,       // a click holds the run's controls, or gives them back
  Verdict,       // a run has ended: its verdict lines are to be brought into view
  Serial,        // the serial field's text
  OperatorName,  // the operator's name, or that it is asked for
};

// The result pane's lines that give a run's verdict: its "Overall: " line and the first line that
// a stage marked FAIL.
struct VerdictLines {
  int overall = 0;
  std::optional<int> firstFail;
  // Where the verdict's view starts: a retest line said above the verdict stays in view with it.
  int top = 0;
};

enum class DetectionTimerState { Running, Stopped };

// The controls production mode adds to the window.
enum class ProductionControl { SerialField, OperatorField, ChangeOperator };

class OperatorView {
 public:
  virtual ~OperatorView() = default;
  virtual void Show(ModelChange change) = 0;
  // The detection tick, every kDetectionTickPeriod: the view runs it (a window's timer) or leaves
  // it to its driver.
  virtual void SetDetectionTimer(DetectionTimerState state) = 0;
  // Handles what is pending (window messages, the threads' queued lines) once, from inside a run.
  virtual void ProcessMessages() = 0;
};

enum class TestList { Available, RunOrder };
enum class OperatorOption { CheckDioConfig, CheckSlowDio, CheckFifoSize, VerboseLog };
enum class BoardRole { Reference, UnderTest };
enum class FifoClear { Soft, Hard };
enum class TestButton { Sequence, Single };

// How a click on a test button ended.
enum class ClickResult {
  RunHeld,  // the banner showed "Testing...": a run held the station until its verdict
  NoRun,    // refused before a run (no board, nothing to run)
  Refused,  // another run was in progress; nothing changed
};

// How a request to close the station is answered.
enum class CloseAnswer {
  Now,           // no run holds the station
  AfterRun,      // a run holds it: the close waits for its end, and the caption says so from now
  StillWaiting,  // asked again while the close already waits
};

// A board is looked for this often.
inline constexpr std::chrono::milliseconds kDetectionTickPeriod{100};
inline constexpr int kSliderMinMHz = 1;
inline constexpr int kSliderMaxMHz = 40;
inline constexpr int kTestNumberMin = 0;
inline constexpr int kTestNumberMax = 3;

struct OperatorSetup {
  DeviceLibraryPtr library;  // none: a library that finds no boards
  // Why the board maker's library could not be used, in the operator's words; empty when it can.
  std::string boardLibraryProblem{};
  std::shared_ptr<Clock> clock = std::make_shared<SteadyClock>();
  // Production mode: the plan applied and held, a serial before each run. None: the free controls.
  std::optional<ProductionSettings> production{};
};

class OperatorModel final : public Console {
 public:
  // The panes belong to the view (or the runner) and outlive the model.
  OperatorModel(OperatorSetup setup, Pane& resultPane, Pane& detailPane);
  OperatorModel(const OperatorModel&) = delete;
  OperatorModel& operator=(const OperatorModel&) = delete;

  // Until a view attaches, nothing is shown; one view at a time. `recorder` (may be null) keeps a
  // record of each run that started.
  void Attach(OperatorView* view) { view_ = view; }
  void SetRecorder(RunRecorder* recorder) { recorder_ = recorder; }

  Station& station() { return station_; }
  const Station& station() const { return station_; }
  Clock& clock() { return *clock_; }

  // What the operator did. During a run each of them changes nothing (no library call, no pane
  // line, no change of the plan or the options), except VerboseLog; the view is told to show the
  // state that stands.
  void MoveSlider(int position);
  void Select(TestList list, std::optional<std::string> entry);
  void MoveSelected(TestList from);
  void SetOption(OperatorOption option, bool ticked);
  void SetTestNumber(int number);
  void ClearFifo(BoardRole board, FifoClear kind);
  ClickResult ClickTest(TestButton button);
  // Production mode. The serial field's text as typed (a scanner types it).
  void TypeSerial(std::string_view text);
  // Enter in the serial field: the scan starts the sequence run for the serial typed, or refuses
  // it with one line in the result pane. The field is emptied either way.
  ClickResult EnterSerial();
  // The operator's name, given at the start of a shift; a blank one is not taken.
  void GiveOperatorName(std::string_view name);
  // The name is to be given again (a new shift).
  void ChangeOperator();
  // The test number as typed, read as its whole number (0 for text that is none yet); the number
  // that runs is settled by CommittedTestNumber when the field is committed.
  void TypeTestNumber(std::string_view text);
  // The detection tick, every kDetectionTickPeriod.
  void DetectionTick();
  // The operator asked to close the station. A run holds the engine's state on the caller's
  // stack: the close waits for its end (TakeCloseAfterRun).
  CloseAnswer AskClose();
  // True once, after the run that a close waited for has ended.
  bool TakeCloseAfterRun();
  // Input the operator gives while a run holds the station is dropped, not replayed: true during
  // the run, and after it until the view says the input queued meanwhile is gone.
  bool DropsInput() const { return controlsHeld_ || inputToDrop_; }
  void InputDropped() { inputToDrop_ = false; }
  // Returns once the records of every run so far are saved, or kept to be tried again. A driver
  // that clicks run after run waits here, so that records never pile up in memory faster than
  // they can be saved.
  void WaitForRecords();

  // The station is going: no detection tick starts again, and the threads' queue is closed.
  // Safe to call twice.
  void Close();

  // What the view shows.
  const std::vector<std::string>& Entries(TestList list) const;
  const std::optional<std::string>& Selected(TestList list) const;
  bool Option(OperatorOption option) const;
  const std::string& DetRefLabel() const { return refLabel_; }
  const std::string& DetTestLabel() const { return uutLabel_; }
  StatusCode Banner() const { return banner_; }
  bool RunInProgress() const { return station_.runInProgress; }
  // A click holds every control that sets up a run or acts on a board (all but VerboseLog, which
  // the stream reader reads live): a view shows them disabled.
  bool ControlsHeld() const { return controlsHeld_; }
  // Whether a control takes the operator's input now: while a run holds the station, all but
  // VerboseLog are held; the sequence button also follows the scan (both boards found).
  bool Enabled(Control control) const;
  bool InProductionMode() const { return production_.has_value(); }
  const std::optional<ProductionSettings>& Production() const { return production_; }
  const std::string& Serial() const { return serial_; }
  const std::optional<std::string>& OperatorName() const { return operatorName_; }
  bool Enabled(ProductionControl control) const;
  // Where the last run's verdict stands in the result pane; nothing before a run or once the pane
  // no longer holds it.
  std::optional<VerdictLines> LastVerdictLines() const;

  // Console
  void SetDetRefLabel(const std::string& text) override;
  void SetDetTestLabel(const std::string& text) override;
  void SetTestNewButtonEnabled(bool enabled) override;
  bool IsCheckTimeEnabled() const override { return detectionEnabled_; }
  void StopCheckTime() override;
  void StartCheckTime() override;
  void ShowBanner(StatusCode state) override;
  bool CheckDioConfig() const override { return checkDioConfig_; }
  bool CheckSlowDio() const override { return checkSlowDio_; }
  bool CheckFifoSize() const override { return checkFifoSize_; }
  int TestNumber() const override { return testNumber_; }
  std::vector<std::string> RunListEntries() const override { return runOrder_; }
  int SliderPosition() const override { return slider_; }
  void ProcessMessages() override;

 private:
  void Tell(ModelChange change);
  // True, and the view told to show `shown` as it stands, while a run holds the station or
  // production mode holds the plan.
  bool RefusedDuringRun(ModelChange shown);
  bool HeldByPlan(ModelChange shown);
  ClickResult RunClick(TestButton button);
  void ApplyPlan(const ProductionPlan& plan);
  // A scan refused before any run: the one line says why.
  ClickResult RefuseScan(const std::string& line);

  std::shared_ptr<Clock> clock_;
  Station station_;
  OperatorView* view_ = nullptr;
  RunRecorder* recorder_ = nullptr;

  std::vector<std::string> available_;  // kept sorted, as the design's list is
  std::vector<std::string> runOrder_;
  std::optional<std::string> availableSelected_;
  std::optional<std::string> runOrderSelected_;
  int slider_ = kSliderMinMHz;
  bool checkDioConfig_ = false;
  bool checkSlowDio_ = false;
  bool checkFifoSize_ = false;
  int testNumber_ = 0;
  std::string refLabel_{CaptionOf(Caption::DetRefLabel)};
  std::string uutLabel_{CaptionOf(Caption::DetTestLabel)};
  bool sequenceEnabled_ = true;
  StatusCode banner_ = kIdle;
  bool detectionEnabled_ = false;
  bool closed_ = false;
  bool controlsHeld_ = false;
  bool inputToDrop_ = false;  // a run held the station: what was queued meanwhile is dropped
  bool closeAfterRun_ = false;
  bool clickShownTesting_ = false;  // the banner showed "Testing..." during the current click

  std::optional<ProductionSettings> production_;
  std::string serial_;
  std::optional<std::string> operatorName_;
  bool clicking_ = false;  // inside a click: the banner follows the run
  // Heads the result pane once the run has cleared it: the serial's earlier run.
  std::optional<std::string> retestLine_;
};

}  // namespace station
