// A click on a test button through the window, and a close asked for while the run goes on.
#include <QPushButton>
#include <QSignalSpy>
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
  QTimer::singleShot(0, form.get(), [&] {
    closeSeenDuringRun = station.runInProgress;
    form->close();
  });
  Click("RunSingleTest");
  EXPECT_TRUE(closeSeenDuringRun);
  EXPECT_EQ(station.log.ResultPane().Line(0), "Overall: PASS");  // not cut short
  EXPECT_FALSE(form->isVisible());
}

TEST_F(RunClickTest, ACloseWithoutARunIsImmediate) {
  form->show();
  EXPECT_TRUE(form->close());
  EXPECT_FALSE(form->isVisible());
}

}  // namespace
}  // namespace station::testing
