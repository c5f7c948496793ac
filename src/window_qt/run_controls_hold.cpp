/*
 * Maps the model's controls to their widgets and, for the lifetime of a RunControlsHold, takes the
 * focus away and swallows keys across the application. The form creates the hold before it
 * disables the controls and destroys it after updating them again. That order lets the constructor
 * see which control had the focus and the destructor find it enabled.
 */
#include "window_qt/run_controls_hold.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>

#include "window_qt/test_number_edit.h"

namespace station {

QWidget* ControlWidget(const MainFormControls& c, Control control) {
  switch (control) {
    case Control::Slider:
      return c.TrackBar1;
    case Control::AvailableList:
      return c.TestsList;
    case Control::RunOrderList:
      return c.RunList;
    case Control::AddButton:
      return c.AddButton;
    case Control::SubButton:
      return c.SubButton;
    case Control::CheckFifoSize:
      return c.CheckFifoSize;
    case Control::CheckDioConfig:
      return c.CheckDioConfig;
    case Control::CheckSlowDio:
      return c.CheckSlowDio;
    case Control::VerboseLog:
      return c.VerboseLog;
    case Control::SequenceButton:
      return c.TestNewButton;
    case Control::TestNumber:
      return c.TestNumber;
    case Control::SingleButton:
      return c.RunSingleTest;
    case Control::ClearRefHard:
      return c.ClrRefHard;
    case Control::ClearUutHard:
      return c.ClrUUTHard;
    case Control::ClearRefFifo:
      return c.ClearRefFIFO;
    case Control::ClearUutFifo:
      return c.ClearUutFIFO;
  }
  // ShowEnabled uses the result unchecked, so a new Control needs its own case above.
  return nullptr;
}

bool KeyDiscard::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
      // With ShortcutOverride accepted, Qt sends the key on as an ordinary press, which is dropped
      // in turn.
      event->accept();
      return true;
    default:
      return QObject::eventFilter(watched, event);
  }
}

// The QPointer turns null if the focused widget is destroyed during the hold, and the destructor
// then leaves the focus alone.
RunControlsHold::RunControlsHold() : focus_(QApplication::focusWidget()) {
  QCoreApplication::instance()->installEventFilter(&keys_);
  if (focus_) focus_->clearFocus();
}

RunControlsHold::~RunControlsHold() {
  QCoreApplication::instance()->removeEventFilter(&keys_);
  // Disabling the focused control moved the focus on; Enter or Space on the test button should
  // start the next run as it did this one.
  if (focus_ && focus_->isEnabled() && focus_->isVisible()) focus_->setFocus(Qt::OtherFocusReason);
}

}  // namespace station
