// A click on a test button through the window, input given while the run holds the window, and a
// close asked for while the run goes on.
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "form_fixture.h"

namespace station::testing {
namespace {

class RunClickTest : public ::testing::Test {
 protected:
  std::unique_ptr<TMainForm> form = MakeForm(IdealDefaultBench());
  Station& station = form->station();
  QSignalSpy finished{form.get(), &TMainForm::TestClickFinished};

  void Click(const char* button) { Control<QPushButton>(*form, button)->click(); }
};

TEST_F(RunClickTest, ASingleTestRunEndsWithItsVerdictAndRestartsDetection) {
  form->CheckTimeTimerTick();
  Click("RunSingleTest");
  ASSERT_EQ(finished.count(), 1);
  EXPECT_TRUE(finished.at(0).at(0).toBool());
  EXPECT_EQ(station.StatusShown, kPass);
  EXPECT_EQ(station.log.ResultPane().Line(0), "Overall: PASS");
  EXPECT_TRUE(form->IsCheckTimeEnabled());
}

TEST_F(RunClickTest, AClickWithoutBoardsStartsNoRun) {
  Click("RunSingleTest");  // before the first tick no board is known
  ASSERT_EQ(finished.count(), 1);
  EXPECT_FALSE(finished.at(0).at(0).toBool());
  EXPECT_EQ(station.log.ResultPane().Lines(),
            std::vector<std::string>{"No reference board found."});
  EXPECT_EQ(station.StatusShown, kIdle);
}

TEST_F(RunClickTest, CloseDuringARunTakesEffectWhenTheRunHasEnded) {
  form->show();
  form->CheckTimeTimerTick();
  // Delivered while the run processes its window messages.
  bool closeSeenDuringRun = false;
  QString titleDuringRun;
  const QString title = form->windowTitle();
  QTimer::singleShot(0, form.get(), [&] {
    closeSeenDuringRun = station.runInProgress;
    form->close();
    titleDuringRun = form->windowTitle();
    form->close();  // asked twice, said once
  });
  Click("RunSingleTest");
  EXPECT_TRUE(closeSeenDuringRun);
  // The wait is told at once, on the window and to the desktop.
  EXPECT_EQ(titleDuringRun, title + QString::fromUtf8(" \u2014 closing when this run ends"));
  EXPECT_EQ(form->windowTitle(), titleDuringRun);
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), titleDuringRun);
  EXPECT_EQ(station.log.ResultPane().Line(0), "Overall: PASS");  // not cut short
  EXPECT_FALSE(form->isVisible());
}

// Posts a double click and an Enter on a button once the verdict is on the banner: from then on the
// run handles no window messages, so they wait in the queue as the operator's input does while the
// slow DIO stage holds the window.
class InputDuringTheRun : public QObject {
 public:
  InputDuringTheRun(QWidget& banner, QPushButton& button, const Station& station)
      : banner_(banner), button_(button), station_(station) {
    banner_.installEventFilter(this);
  }
  bool posted = false;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &banner_ && event->type() == QEvent::PaletteChange && station_.runInProgress &&
        banner_.palette().color(QPalette::Window) != QColor(0, 0, 255) && !posted) {
      posted = true;
      const QPointF at = QRectF(button_.rect()).center();
      for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                      QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        QCoreApplication::postEvent(
            &button_,
            new QMouseEvent(type, at, button_.mapToGlobal(at), Qt::LeftButton,
                            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                            Qt::NoModifier));
      }
      QCoreApplication::postEvent(&button_,
                                  new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
    }
    return false;
  }

 private:
  QWidget& banner_;
  QPushButton& button_;
  const Station& station_;
};

TEST_F(RunClickTest, InputGivenWhileTheRunHeldTheWindowStartsNoRunAfterIt) {
  form->show();
  form->CheckTimeTimerTick();
  auto* button = Control<QPushButton>(*form, "RunSingleTest");
  InputDuringTheRun input(*Control<QWidget>(*form, "PassFailLabel"), *button, station);
  Click("RunSingleTest");
  ASSERT_TRUE(input.posted);
  QCoreApplication::processEvents();
  EXPECT_EQ(finished.count(), 1);
  EXPECT_FALSE(button->isDown());

  // Input given after the run acts as always.
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(finished.count(), 2);
}

TEST_F(RunClickTest, ACloseWithoutARunIsImmediate) {
  form->show();
  EXPECT_TRUE(form->close());
  EXPECT_FALSE(form->isVisible());
}

}  // namespace
}  // namespace station::testing
