/*
 * Freezes the operator's controls for the lifetime of one RunControlsHold object. The constructor
 * filters keys application-wide, drops the focus and disables the controls; the destructor undoes
 * this.
 */
#include "console/run_controls_hold.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>

#include "console/test_number_edit.h"

namespace station {

std::vector<QWidget*> RunSetupControls(const MainFormControls& c) {
  return {c.TrackBar1,      c.TestsList,    c.RunList,       c.AddButton,     c.SubButton,
          c.ClearRefFIFO,   c.ClearUutFIFO, c.ClrRefHard,    c.ClrUUTHard,    c.CheckFifoSize,
          c.CheckDioConfig, c.CheckSlowDio, c.TestNewButton, c.RunSingleTest, c.TestNumber};
}

bool KeyDiscard::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    // Accepting this claims the key, so Qt triggers no shortcut with it; the key press that
    // follows is dropped too.
    case QEvent::ShortcutOverride:
      event->accept();
      return true;
    default:
      return QObject::eventFilter(watched, event);
  }
}

// The focus widget is noted first, because clearing the focus and disabling controls would lose
// it.
RunControlsHold::RunControlsHold(const std::vector<QWidget*>& controls)
    : focus_(QApplication::focusWidget()) {
  QCoreApplication::instance()->installEventFilter(&keys_);
  if (focus_) focus_->clearFocus();
  held_.reserve(controls.size());
  for (QWidget* control : controls) {
    // The state is read before disabling, so a control that was already disabled stays disabled
    // afterwards.
    held_.emplace_back(control, control->isEnabled());
    control->setEnabled(false);
  }
}

RunControlsHold::~RunControlsHold() {
  QCoreApplication::instance()->removeEventFilter(&keys_);
  // Controls are enabled before the focus check below, which skips a disabled widget. QPointer
  // turns null if a control was destroyed meanwhile.
  for (const auto& [control, wasEnabled] : held_) {
    if (control) control->setEnabled(wasEnabled);
  }
  // Disabling the focused control moved the focus on; Enter or Space on the test button should
  // start the next run as it did this one.
  if (focus_ && focus_->isEnabled() && focus_->isVisible()) focus_->setFocus(Qt::OtherFocusReason);
}

}  // namespace station
