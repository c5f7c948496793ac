// The slider, the two lists, the FIFO clear buttons and the verbose option.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "form_fixture.h"

namespace station::testing {
namespace {

// Works the operator's controls and checks what reaches the Station, the model and the device
// library. The library is shared with the form, so a test can read the clear calls that the
// buttons made. The slider tests first fill the result pane and set PlanAnnounced, then expect
// both reset, so FillResultPane has to come before each notification. Detection does not tick by
// itself on these forms, so board roles that a test writes stay as written.
class OperatorControlsTest : public ::testing::Test {
 protected:
  // Declaration order counts: the form takes the library, and the station and the widgets come
  // from the form.
  std::shared_ptr<RecordingLibrary> library = std::make_shared<RecordingLibrary>();
  std::unique_ptr<TMainForm> form = MakeForm(library);
  Station& station = form->station();
  QSlider* slider = Control<QSlider>(*form, "TrackBar1");
  QListWidget* tests = Control<QListWidget>(*form, "TestsList");
  QListWidget* runList = Control<QListWidget>(*form, "RunList");

  // The result pane holds a line and the plan counts as announced.
  void FillResultPane() {
    station.log.LogLine("a line");
    station.PlanAnnounced = true;
  }
  void ExpectClearedForTheNextTick() {
    EXPECT_EQ(station.log.ResultPane().LineCount(), 0);
    EXPECT_FALSE(station.PlanAnnounced);
  }
  static QStringList Items(QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return items;
  }
  static QString Selected(QListWidget* list) {
    const auto selected = list->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
  }
};

TEST_F(OperatorControlsTest, SliderSetsTheNonzeroClocksAndClearsTheResultPane) {
  FillResultPane();
  slider->setValue(40);
  EXPECT_EQ(Control<QLabel>(*form, "Label4")->text(), "40 MHz");
  for (const TestPlanEntry& row : station.plan) {
    // A zero clock must stay zero and any other must become 40; the last check asks that exactly
    // one of the two is zero.
    EXPECT_EQ(row.ReaderClockMHz == 0 ? 0u : 40u, row.ReaderClockMHz);
    EXPECT_EQ(row.WriterClockMHz == 0 ? 0u : 40u, row.WriterClockMHz);
    EXPECT_NE(row.ReaderClockMHz == 0, row.WriterClockMHz == 0);  // the clock side never moves
  }
  EXPECT_EQ(station.plan[0].WriterClockMHz, 0u);
  ExpectClearedForTheNextTick();
}

TEST_F(OperatorControlsTest, EveryNotificationWithAnUnchangedPositionStillClears) {
  slider->setValue(1);
  // At an unchanged position the slider emits no valueChanged, so the clearing must come from the
  // key press, the end of a drag or the mouse release.
  const std::function<void()> notifications[] = {
      [&] { QTest::keyClick(slider, Qt::Key_Left); },  // at the minimum: the key press's end
      [&] { QTest::keyClick(slider, Qt::Key_Home); },
      [&] {  // the end of a drag that came back to where it started
        slider->setSliderDown(true);
        slider->setSliderDown(false);
      },
      [&] { QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(140, 5)); },
  };
  for (const auto& notify : notifications) {
    // Filled anew each time, or the clearing by one notification would let the next pass unearned.
    FillResultPane();
    notify();
    EXPECT_EQ(slider->value(), 1);
    ExpectClearedForTheNextTick();
  }
  // A key step moves the position and clears too.
  FillResultPane();
  QTest::keyClick(slider, Qt::Key_Right);
  EXPECT_EQ(slider->value(), 2);
  EXPECT_EQ(Control<QLabel>(*form, "Label4")->text(), "2 MHz");
  ExpectClearedForTheNextTick();
}

TEST_F(OperatorControlsTest, ArrowsMoveEntriesBetweenTheLists) {
  auto* add = Control<QPushButton>(*form, "AddButton");
  auto* sub = Control<QPushButton>(*form, "SubButton");
  // Nothing selected at start: ">" does nothing.
  EXPECT_EQ(Selected(tests), "");
  add->click();
  EXPECT_EQ(runList->count(), 0);
  sub->click();
  EXPECT_EQ(tests->count(), 4);

  tests->setCurrentRow(0);
  // One selection is enough for four clicks: after each move the source's new first entry is
  // selected, as long as there is one.
  for (int i = 0; i < 4; ++i) add->click();
  EXPECT_EQ(Items(runList), QStringList({"Test 0", "Test 1", "Test 2", "Test 3"}));
  EXPECT_EQ(tests->count(), 0);
  EXPECT_EQ(Selected(tests), "");
  add->click();  // an empty source does nothing
  EXPECT_EQ(runList->count(), 4);

  // Back to its sorted place; the source's first entry becomes the selected one.
  sub->click();  // nothing selected in RunList yet
  EXPECT_EQ(runList->count(), 4);
  runList->setCurrentRow(0);
  sub->click();
  // RunList now holds 1, 2, 3, so row 2 is "Test 3"; once that is gone, row 0 is "Test 1". The
  // entries go back in the order 0, 3, 1 and must still stand as 0, 1, 3.
  runList->setCurrentRow(2);  // "Test 3"
  sub->click();
  runList->setCurrentRow(0);  // "Test 1"
  sub->click();
  EXPECT_EQ(Items(tests), QStringList({"Test 0", "Test 1", "Test 3"}));
  EXPECT_EQ(Items(runList), QStringList({"Test 2"}));
  EXPECT_EQ(Selected(runList), "Test 2");
  runList->setCurrentRow(0);
  sub->click();
  EXPECT_EQ(Items(tests), QStringList({"Test 0", "Test 1", "Test 2", "Test 3"}));
  EXPECT_EQ(Selected(tests), "");  // the destination's selection is left as it was
  EXPECT_EQ(form->model().RunListEntries(), std::vector<std::string>{});
}

TEST_F(OperatorControlsTest, RunListIsReadInItsOrder) {
  auto* add = Control<QPushButton>(*form, "AddButton");
  for (const char* name : {"Test 3", "Test 1"}) {
    // "Test 3" goes in before "Test 1", so a RunList that sorted like TestsList would fail.
    tests->setCurrentItem(tests->findItems(name, Qt::MatchExactly).first());
    add->click();
  }
  EXPECT_EQ(form->model().RunListEntries(), (std::vector<std::string>{"Test 3", "Test 1"}));
}

TEST_F(OperatorControlsTest, FifoButtonsClearTheirBoardOnlyWhenItIsFound) {
  // The plain buttons pass method 1 and the hard ones 0. Index 0 is a real board; a missing one is
  // kNoBoard, and then neither a line nor a call may follow.
  const struct {
    const char* button;
    DeviceIndex ref;
    DeviceIndex uut;
    const char* line;  // nullptr: nothing at all
    DeviceIndex index;
    std::uint32_t method;
  } cases[] = {
      {"ClearRefFIFO", 2, 3, "Clearing Reference Board (2) FIFO", 2, 1},
      {"ClearUutFIFO", 2, 3, "Clearing Board Under Test (3) FIFO", 3, 1},
      {"ClrRefHard", 0, 31, "Clearing Reference Board (0) FIFO HARD", 0, 0},
      {"ClrUUTHard", 2, 3, "Clearing Board Under Test (3) FIFO HARD", 3, 0},
      {"ClearRefFIFO", kNoBoard, 3, nullptr, 0, 0},
      {"ClearUutFIFO", 2, kNoBoard, nullptr, 0, 0},
      {"ClrRefHard", kNoBoard, 3, nullptr, 0, 0},
      {"ClrUUTHard", 2, kNoBoard, nullptr, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.ref) + "/" + std::to_string(c.uut));
    library->clears.clear();
    // The pane keeps the lines of earlier rows, so a row is judged by what it adds.
    const auto before = station.log.DetailPane().Lines();
    station.roles.RefBoard = c.ref;
    station.roles.UutBoard = c.uut;
    Control<QPushButton>(*form, c.button)->click();
    auto expected = before;
    if (c.line != nullptr) expected.push_back(c.line);
    EXPECT_EQ(station.log.DetailPane().Lines(), expected);
    if (c.line != nullptr) {
      // Checked first, because clears[0] does not exist when no call was made.
      ASSERT_EQ(library->clears.size(), 1u);
      EXPECT_EQ(library->clears[0], std::make_pair(c.index, c.method));
    } else {
      EXPECT_TRUE(library->clears.empty());
    }
  }
}

TEST_F(OperatorControlsTest, VerboseLogIsMirroredForTheReaderThread) {
  auto* box = Control<QCheckBox>(*form, "VerboseLog");
  EXPECT_FALSE(station.verboseLog->load());
  box->click();
  // The flag follows the box at once, so the reader thread need not touch the widget.
  EXPECT_TRUE(station.verboseLog->load());
  box->click();
  EXPECT_FALSE(station.verboseLog->load());
}

TEST_F(OperatorControlsTest, OptionBoxesAreReadThroughTheConsole) {
  EXPECT_FALSE(form->model().CheckDioConfig() || form->model().CheckSlowDio() ||
               form->model().CheckFifoSize());
  Control<QCheckBox>(*form, "CheckDioConfig")->click();
  Control<QCheckBox>(*form, "CheckFifoSize")->click();
  EXPECT_TRUE(form->model().CheckDioConfig());
  // CheckSlowDio stays off while the other two are on, so a mix-up between the boxes would show.
  EXPECT_FALSE(form->model().CheckSlowDio());
  EXPECT_TRUE(form->model().CheckFifoSize());
  EXPECT_EQ(form->model().SliderPosition(), 1);
}

}  // namespace
}  // namespace station::testing
