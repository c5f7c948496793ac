// The single test's number: typing rules, steps, focus loss, and what a text reads as.
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

#include "form_fixture.h"
#include "window_qt/test_number_edit.h"

namespace station::testing {
namespace {

class TestNumberEditTest : public ::testing::Test {
 protected:
  TestNumberEdit edit;

  void SetText(const QString& text) { edit.SetText(text); }
  void LoseFocus() {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&edit, &out);
  }
};

TEST_F(TestNumberEditTest, OnlyDigitsAndALeadingSignCanBeTyped) {
  QSignalSpy beeps(&edit, &TestNumberEdit::Beeped);
  SetText("");
  QTest::keyClicks(&edit, "-12");
  EXPECT_EQ(edit.text(), "-12");
  EXPECT_EQ(beeps.count(), 0);
  // The decimal separator beeps like any other character that no whole number holds; a sign
  // after the first place is simply not taken.
  const QString separator = QLocale().decimalPoint();
  for (const QString& key : {separator, QString("a"), QString(" "), QString("e"), QString("+")}) {
    SCOPED_TRACE(key.toStdString());
    SetText("2");
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClicks(&edit, key);
    EXPECT_EQ(edit.text(), "2");
  }
  EXPECT_EQ(beeps.count(), 4);
}

TEST_F(TestNumberEditTest, TextReadsAsItsWholeNumberElseZero) {
  const struct {
    const char* text;
    int value;
  } cases[] = {{"0", 0}, {"3", 3}, {"+2", 2},  {"-1", -1},         {"7", 7},
               {"", 0},  {"-", 0}, {"1.5", 0}, {"99999999999", 0}, {"2-", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SetText(c.text);
    EXPECT_EQ(edit.Value(), c.value);
  }
}

// What the field shows after it loses the focus, or a run starts, is the number that runs.
TEST_F(TestNumberEditTest, FocusLossAndCommitShowTheNumberThatRuns) {
  const struct {
    const char* typed;
    const char* after;
  } cases[] = {{"7", "3"},   {"-2", "0"}, {"2", "2"}, {"+1", "1"},
               {"2.5", "0"}, {"-", "0"},  {"", "0"},  {"99999999999", "0"}};
  for (const bool commit : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.typed) + (commit ? " committed" : " focus lost"));
      SetText(c.typed);
      if (commit) {
        edit.Commit();
      } else {
        LoseFocus();
      }
      EXPECT_EQ(edit.text(), c.after);
      EXPECT_EQ(edit.Value(), edit.text().toInt());
    }
  }
}

TEST_F(TestNumberEditTest, PastedTextThatIsNoWholeNumberIsRefused) {
  SetText("1");
  auto* line = edit.findChild<QLineEdit*>();
  ASSERT_NE(line, nullptr);
  line->selectAll();
  QApplication::clipboard()->setText("2.5");
  line->paste();
  EXPECT_EQ(edit.text(), "1");
}

TEST_F(TestNumberEditTest, StepsStayWithinZeroToThree) {
  SetText("0");
  edit.stepBy(-1);
  EXPECT_EQ(edit.text(), "0");
  edit.stepBy(1);
  edit.stepBy(1);
  EXPECT_EQ(edit.text(), "2");
  edit.stepBy(5);
  EXPECT_EQ(edit.text(), "3");
  QTest::keyClick(&edit, Qt::Key_Up);
  EXPECT_EQ(edit.text(), "3");
  QTest::keyClick(&edit, Qt::Key_Down);
  EXPECT_EQ(edit.text(), "2");
  SetText("9");
  edit.stepBy(-1);  // from a number out of range, a step lands inside
  EXPECT_EQ(edit.text(), "3");
}

TEST(TestNumberFieldTest, TheRunNeverReadsATestThatDoesNotExist) {
  auto form = MakeForm(std::make_shared<RecordingLibrary>());
  auto* edit = Control<TestNumberEdit>(*form, "TestNumber");
  for (const auto& [text, value] : {std::pair{"2", 2}, {"9", 3}, {"-4", 0}, {"1.5", 0}}) {
    edit->SetText(text);
    EXPECT_EQ(form->model().TestNumber(), value) << text;
  }
}

// Typed "2.5" once ran Test 0 while the field still showed 2.5.
TEST(TestNumberFieldTest, ARunShowsTheNumberItRan) {
  auto form = MakeForm(IdealDefaultBench());
  form->CheckTimeTimerTick();
  auto* edit = Control<TestNumberEdit>(*form, "TestNumber");
  for (const auto& [typed, shown] : {std::pair{"2.5", "0"}, {"9", "3"}, {"-", "0"}}) {
    SCOPED_TRACE(typed);
    edit->SetText(typed);
    Control<QPushButton>(*form, "RunSingleTest")->click();
    EXPECT_EQ(edit->text(), shown);
    // The test's own line comes after the plan's announcement.
    const auto lines = form->station().log.ResultPane().Lines();
    const auto ran = std::find_if(lines.rbegin(), lines.rend(), [](const std::string& line) {
      return line.rfind("Test ", 0) == 0;
    });
    ASSERT_NE(ran, lines.rend());
    EXPECT_EQ(ran->substr(0, 7), std::string("Test ") + shown + " ");
    form->CheckTimeTimerTick();
  }
}

}  // namespace
}  // namespace station::testing
