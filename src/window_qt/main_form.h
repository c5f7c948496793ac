// The station's one window: the detection panel, the status banner, the operator's controls and
// the two text panes. A view of the operator model: widgets hand what the operator did to the
// model, and show what the model says. It keeps no run records: a program that keeps them gives
// the model its recorder.
#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "engine/clock.h"
#include "engine/station.h"
#include "operator/operator_model.h"
#include "operator/version.h"
#include "window_qt/flush_notifier.h"
#include "window_qt/main_form_controls.h"
#include "window_qt/main_form_focus_mark.h"
#include "window_qt/qt_pane.h"
#include "window_qt/run_controls_hold.h"

class QAbstractButton;
class QSlider;
class QTimer;

namespace station {

// Who runs the 100 ms detection tick.
enum class DetectionTimer {
  Runs,            // the window's timer, as the operator's window has it
  DrivenByCaller,  // nobody: a test calls CheckTimeTimerTick itself and never races a timer
};

struct FormSetup {
  DeviceLibraryPtr library;
  std::string boardLibraryProblem;  // empty when the board library could be used
  DetectionTimer detectionTimer = DetectionTimer::Runs;
  std::optional<VersionRecord> version = BuildVersionRecord();
  // Added after the version, e.g. to tell a simulated bench from real boards.
  std::string captionSuffix;
  std::shared_ptr<Clock> clock = std::make_shared<SteadyClock>();
  // Production mode: the plan held, the serial field and, when asked, the operator's name.
  std::optional<ProductionSettings> production{};
};

class TMainForm final : public QWidget, public OperatorView {
  Q_OBJECT

 public:
  explicit TMainForm(FormSetup setup);
  ~TMainForm() override;

  OperatorModel& model() { return model_; }
  Station& station() { return model_.station(); }
  const MainFormControls& controls() const { return c_; }

  // Closes the log queue: texts that threads hand in later are dropped. Safe to call twice.
  void FormDestroy();

  // Handlers, named after control and event; the sender tells the two buttons of a pair apart.
  void CheckTimeTimerTick();
  void TrackBar1Change(QSlider* sender);
  void AddButtonClick();
  void SubButtonClick();
  void ClearRefFIFOClick(QObject* sender);
  void ClrRefHardClick(QObject* sender);
  void TestButtonClick(QObject* sender);
  // Enter in the serial field: the scan starts the run.
  void SerialFieldEnter();
  void OperatorFieldEnter();
  void ChangeOperatorClick();

  bool IsCheckTimeEnabled() const { return model_.IsCheckTimeEnabled(); }

  // OperatorView
  void Show(ModelChange change) override;
  void SetDetectionTimer(DetectionTimerState state) override;
  void ProcessMessages() override;

 signals:
  // After every detection tick that the timer ran.
  void DetectionTicked();
  // After a click on a test button has returned; runStarted is false when it ran no test.
  void TestClickFinished(bool runStarted);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void ConnectHandlers();
  void ClearFifo(QObject* sender, QAbstractButton* refButton, FifoClear kind);
  void ShowBanner(StatusCode state);
  void ShowLists();
  void ShowOptions();
  void ShowRunHold();
  void ShowEnabled();
  void ShowSequenceButton(bool enabled);
  // After a click or a scan has returned.
  void ClickFinished(ClickResult result);
  void ConnectProductionFields();
  void ShowSerial();
  void ShowOperatorName();
  void ShowProductionEnabled();
  // Keys and wheel as an operator used to Windows expects them; true when the event is used up.
  bool OperatorKeyOrWheel(QObject* watched, QEvent* event);
  void SetBannerText(const QString& text);

  FormSetup setup_;
  MainFormControls c_;
  QtPane resultPane_;
  OperatorModel model_;
  QTimer* CheckTime_ = nullptr;
  std::optional<RunControlsHold> runHold_;  // while the model holds the run's controls
  FocusMark* focusMark_ = nullptr;
  FlushNotifierPtr flushNotifier_;
  // The sequence button had the focus when a scan disabled it.
  bool sequenceButtonLostFocus_ = false;
  bool destroyed_ = false;
};

}  // namespace station
