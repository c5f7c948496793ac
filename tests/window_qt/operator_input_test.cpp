// The window under the operator's hands: the wheel, Enter on a button, the focus mark and the
// smallest size of the window.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include "form_fixture.h"
#include "window_qt/main_form_controls.h"
#include "window_qt/main_form_focus_mark.h"
#include "window_qt/test_number_edit.h"

namespace station::testing {
namespace {

// Plays the operator at a shown and active window: wheel notches, Enter keys, focus changes and
// resizing. The window must be active, since otherwise setFocus does not give a widget the
// keyboard focus, and the tests depend on that. The wheel test goes through WheelNotch, which
// reports whether the control kept the event; the others send keys, move the focus or resize
// directly, then check clicks, the mark around the focused control and the geometry.
class OperatorInputTest : public ::testing::Test {
 protected:
  OperatorInputTest() {
    // The members are initialised before this body runs, so the form exists although it is
    // declared further down.
    form->show();
    QApplication::setActiveWindow(form.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }

  std::unique_ptr<TMainForm> form = MakeForm(std::make_shared<RecordingLibrary>());
  Station& station = form->station();
  QWidget* panel = Control<QWidget>(*form, "BlurbPanel");

  // One notch up, over the middle of the control; true when the control used it up, so that it
  // does not pass on to the panel behind.
  static bool WheelNotch(QWidget* control) {
    const QPointF at = QRectF(control->rect()).center();
    QWheelEvent wheel(at, control->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // Cleared first, so that a true result comes from the delivery.
    wheel.setAccepted(false);
    QApplication::sendEvent(control, &wheel);
    return wheel.isAccepted();
  }
};

TEST_F(OperatorInputTest, TheWheelActsOnlyOnTheFocusedControl) {
  struct Case {
    const char* control;
    bool focused;
    QString before;
    QString after;
  };
  auto* slider = Control<QSlider>(*form, "TrackBar1");
  auto* number = Control<TestNumberEdit>(*form, "TestNumber");
  const auto valueOf = [&](const char* name) {
    return QString(name) == "TrackBar1" ? QString::number(slider->value()) : number->text();
  };
  // One notch moves the focused slider by 3, from 1 to 4, and the focused number by 1; without the
  // focus both stay.
  const Case cases[] = {{"TrackBar1", false, "1", "1"},
                        {"TestNumber", false, "0", "0"},
                        {"TrackBar1", true, "1", "4"},
                        {"TestNumber", true, "0", "1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.control) + (c.focused ? " focused" : " not focused"));
    // Back to the start values, since an earlier row may have moved them. This comes before the
    // log line because a change of the slider clears the result pane.
    slider->setValue(1);
    number->SetValue(0);
    station.log.ClearResult();
    station.log.LogLine("a finished run's result");
    auto* control = Control<QWidget>(*form, c.control);
    if (c.focused) {
      control->setFocus();
    } else {
      // Focus goes to another control, so the one under the wheel surely lacks it.
      Control<QWidget>(*form, "AddButton")->setFocus();
    }
    ASSERT_EQ(control->hasFocus(), c.focused);
    ASSERT_EQ(valueOf(c.control), c.before);
    EXPECT_TRUE(WheelNotch(control));  // used up: it never reaches the panel behind
    EXPECT_EQ(valueOf(c.control), c.after);
    // An unfocused slider keeps the result pane.
    if (!c.focused) {
      EXPECT_EQ(station.log.ResultPane().LineCount(), 1);
    }
  }
}

TEST_F(OperatorInputTest, EnterAndKeypadEnterClickTheFocusedButton) {
  const char* buttons[] = {"AddButton",  "SubButton",  "TestNewButton", "RunSingleTest",
                           "ClrRefHard", "ClrUUTHard", "ClearRefFIFO",  "ClearUutFIFO"};
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } keys[] = {{Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}};
  // A QPushButton by itself answers Space, and Enter only as a default or auto-default button, so
  // each button is tried with both Enter keys.
  for (const char* name : buttons) {
    for (const auto& key : keys) {
      SCOPED_TRACE(std::string(name) + (key.key == Qt::Key_Enter ? " keypad Enter" : " Return"));
      auto* button = Control<QPushButton>(*form, name);
      button->setFocus();
      QSignalSpy clicked(button, &QPushButton::clicked);
      QTest::keyClick(button, key.key, key.modifiers);
      EXPECT_EQ(clicked.count(), 1);
    }
  }
  // A disabled button stays unclicked.
  auto* button = Control<QPushButton>(*form, "AddButton");
  button->setFocus();
  button->setEnabled(false);
  QSignalSpy clicked(button, &QPushButton::clicked);
  QTest::keyClick(button, Qt::Key_Return);
  EXPECT_EQ(clicked.count(), 0);
}

TEST_F(OperatorInputTest, TheFocusedControlOnThePanelWearsAPlainlyVisibleMark) {
  auto* mark = Control<FocusMark>(*form, "FocusMark");
  EXPECT_GE(ContrastRatio(mark->Colour(), panel->palette().color(QPalette::Window)), 3.0);
  const char* controls[] = {"TrackBar1",  "ClearRefFIFO",  "ClearUutFIFO",   "TestsList",
                            "RunList",    "AddButton",     "SubButton",      "ClrRefHard",
                            "ClrUUTHard", "VerboseLog",    "TestNewButton",  "RunSingleTest",
                            "TestNumber", "CheckFifoSize", "CheckDioConfig", "CheckSlowDio"};
  for (const char* name : controls) {
    SCOPED_TRACE(name);
    auto* control = Control<QWidget>(*form, name);
    // Taken before the focus arrives, to show below that the mark neither moves nor resizes the
    // control.
    const QRect designed = control->geometry();
    control->setFocus();
    ASSERT_TRUE(control->hasFocus());
    EXPECT_TRUE(mark->isVisible());
    // Around the control, but never over another control's edge: there it gives way.
    EXPECT_TRUE(
        designed.adjusted(-2, -2, 2, 2).intersected(panel->rect()).contains(mark->geometry()));
    // The mask is in the mark's own coordinates; moved by pos() it is in those of the panel, like
    // the other controls. TestNewButton, at 87 and 17 high, ends at 104 where TrackBar1 begins, so
    // between these two the ring has no room.
    const QRegion ring = mark->mask().translated(mark->pos());
    for (QWidget* other : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (other == control || other == mark || other->isHidden()) continue;
      EXPECT_FALSE(ring.intersects(other->geometry())) << other->objectName().toStdString();
    }
    // An empty ring would pass the overlap loop without showing any mark.
    EXPECT_FALSE(ring.isEmpty());
    EXPECT_EQ(control->geometry(), designed);
    // A ring: the control itself stays uncovered, but for an edge that the panel cuts off.
    EXPECT_FALSE(mark->mask().contains(mark->mapFromParent(designed.center())));
  }
  // ResultMemo is not on the panel, so the mark must go.
  Control<QWidget>(*form, "ResultMemo")->setFocus();
  EXPECT_FALSE(mark->isVisible());
}

TEST_F(OperatorInputTest, TheWindowKeepsItsControlsWholeAtItsSmallestSize) {
  // Smaller than allowed, so the resize stops at the minimum of 985x514, whose width is 297 + 488
  // + 200.
  form->resize(300, 200);
  EXPECT_EQ(form->size(), form->minimumSize());
  EXPECT_EQ(form->minimumSize(), QSize(985, 514));
  for (QWidget* control : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    SCOPED_TRACE(control->objectName().toStdString());
    if (control->objectName() == "BlurbLabel" || control->objectName() == "FocusMark") continue;
    // The lowest buttons end at 376 + 25 = 401, and the panel is 514 - 105 = 409 high.
    EXPECT_TRUE(panel->rect().contains(control->geometry()));
  }
  EXPECT_EQ(Control<QWidget>(*form, "Memo1")->width(), kMinDetailWidth);
  EXPECT_EQ(Control<QWidget>(*form, "ResultMemo")->width(), kResultMemoWidth);
  form->resize(kClientWidth, kClientHeight);  // the design size is unchanged
  EXPECT_EQ(form->size(), QSize(1071, 525));
}

}  // namespace
}  // namespace station::testing
