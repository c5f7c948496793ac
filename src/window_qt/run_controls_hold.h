// The operator's controls while a run holds the window. The run handles window messages while it
// waits, so without this a click on a FIFO button would clear a FIFO under a running stream, and
// the slider would re-clock the plan in use and clear the result pane in the middle of the run.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "operator/operator_texts.h"
#include "window_qt/main_form_controls.h"

namespace station {

// The widget of each of the model's controls.
QWidget* ControlWidget(const MainFormControls& controls, Control control);

// Drops every key while it is installed on the application: during a run a key (a scanner's
// among them) must not reach the editable detail pane or toggle a control.
class KeyDiscard final : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// While a run holds the controls (the model shows them disabled), no control has the focus (the
// focus would otherwise move on to the detail pane) and keys go nowhere; then the focus goes back
// to the control that had it, once the model has given the controls back.
class RunControlsHold {
 public:
  RunControlsHold();
  ~RunControlsHold();
  RunControlsHold(const RunControlsHold&) = delete;
  RunControlsHold& operator=(const RunControlsHold&) = delete;

 private:
  QPointer<QWidget> focus_;
  KeyDiscard keys_;
};

}  // namespace station
