// The station's one window in plain Win32 controls: a view of the operator model, as the Qt
// window is. Controls hand what the operator did to the model and show what the model says; no
// rule is decided here.
#pragma once

#include <windows.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/clock.h"
#include "operator/operator_model.h"
#include "window_win32/edit_pane.h"
#include "window_win32/line_pane.h"
#include "window_win32/main_window_controls.h"

namespace station::win32 {

struct WindowSetup {
  DeviceLibraryPtr library;
  std::string boardLibraryProblem;  // empty when the board library could be used
  std::string caption;              // UTF-8
  std::shared_ptr<Clock> clock = std::make_shared<SteadyClock>();
  // Production mode: the plan held, the serial field and, when asked, the operator's name.
  std::optional<ProductionSettings> production{};
};

// Carries "flush the log queue" from any thread to the window's thread as one posted message;
// nothing is posted once detached, for a thread still inside it while the window closes.
class FlushPoster {
 public:
  explicit FlushPoster(HWND window) : window_(window) {}
  void Post();
  void Detach();

 private:
  std::mutex mutex_;
  HWND window_;
};

class MainWindow final : public OperatorView {
 public:
  // Creates the window hidden; Show() shows it.
  explicit MainWindow(WindowSetup setup);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  OperatorModel& model() { return *model_; }
  HWND handle() const { return window_; }
  void Show();
  // Runs the window's messages until it is closed; the exit status it posted.
  int RunMessageLoop();

  // OperatorView
  void Show(ModelChange change) override;
  void SetDetectionTimer(DetectionTimerState state) override;
  void ProcessMessages() override;

  // Its window's messages, from the window procedure.
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void Command(int id, int code, HWND control);
  void TestButtonClick(TestButton button);
  void ClickFinished(ClickResult result);
  // Production mode's fields: Enter in the serial field starts the run.
  bool ProductionCommand(int id, int code);
  void SerialFieldEnter();
  void OperatorFieldEnter();
  void ChangeOperatorClick();
  void ShowSerial();
  void ShowOperatorName();
  void ShowProductionEnabled();
  void CommitTestNumber();
  void TestNumberTyped();
  void Close();
  void Paint();
  LRESULT StaticColours(HDC dc, HWND control);
  bool DispatchOne(MSG& message);

  void ShowLists();
  void ShowOptions();
  void ShowEnabled();
  void ShowRunHold();
  void DropInputOfTheRun();
  void ShowSequenceButton(bool enabled);
  void ShowBanner(StatusCode state);
  HWND ControlWindow(Control control) const;

  WindowSetup setup_;
  Fonts fonts_;
  HWND window_ = nullptr;
  MainWindowControls c_;
  std::unique_ptr<EditPane> resultPane_;
  std::unique_ptr<LinePane> detailPane_;
  std::unique_ptr<OperatorModel> model_;
  std::shared_ptr<FlushPoster> flushPoster_;
  std::wstring caption_;
  std::wstring testNumberText_ = L"0";  // the field's last typeable text
  HBRUSH bannerBrush_ = nullptr;
  COLORREF bannerText_ = 0;
  HWND focusBeforeHold_ = nullptr;
  bool sequenceButtonLostFocus_ = false;
  bool settingTestNumber_ = false;  // our own change of the field, not the operator's
  bool settingSerial_ = false;      // the same for the serial field
  bool closed_ = false;
};

// A control's text.
std::wstring WindowText(HWND control);

// Whether a window can be made at all (a session with a desktop); asked before a station starts.
bool WindowCanOpen();

}  // namespace station::win32
