// The operator's controls while a run holds the window. The run handles window messages while it
// waits, so without this a click on a FIFO button would clear a FIFO under a running stream, and
// the slider would re-clock the plan in use and clear the result pane in the middle of the run.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <utility>
#include <vector>

#include "console/main_form_controls.h"

namespace station {

// Every control that sets up a run or acts on a board: all but VerboseLog, which the stream
// reader reads live by design.
std::vector<QWidget*> RunSetupControls(const MainFormControls& controls);

// Drops every key while it is installed on the application: during a run a key (a scanner's
// among them) must not reach the editable detail pane or toggle a control.
class KeyDiscard final : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// Shows the controls disabled for its lifetime, so that a refused click is seen to be refused;
// then gives each the enabled state it had, and the focus back to the control that had it. The
// detection tick, the only other thing that enables a control, is stopped while a run holds them.
// While it holds, no control has the focus (the focus would otherwise move on to the detail pane)
// and keys go nowhere.
class RunControlsHold {
 public:
  explicit RunControlsHold(const std::vector<QWidget*>& controls);
  ~RunControlsHold();
  RunControlsHold(const RunControlsHold&) = delete;
  RunControlsHold& operator=(const RunControlsHold&) = delete;

 private:
  std::vector<std::pair<QPointer<QWidget>, bool>> held_;
  QPointer<QWidget> focus_;
  KeyDiscard keys_;
};

}  // namespace station
