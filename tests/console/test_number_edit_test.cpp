// The single test's number: typing rules, steps, focus loss, and what a text reads as.
#include <QFocusEvent>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

#include "console/test_number_edit.h"
#include "form_fixture.h"

namespace station::testing {
namespace {

// A new fixture, and with it a new edit, is built for each test, so no text carries over from one
// to the next.
class TestNumberEditTest : public ::testing::Test {
 protected:
  TestNumberEdit edit;

  void SetText(const QString& text) { edit.SetText(text); }
  // Hands the focus-out event straight to the edit, so no window has to be shown or active.
  // sendEvent returns after the event is handled, so the text can be checked at once.
  void LoseFocus() {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&edit, &out);
  }
};

TEST_F(TestNumberEditTest, OnlyDigitsSignsAndTheDecimalSeparatorCanBeTyped) {
  // Taken from the default locale, because the decimal separator may be a comma as well as a
  // point.
  const QString separator = QLocale().decimalPoint();
  QSignalSpy beeps(&edit, &TestNumberEdit::Beeped);
  SetText("");
  QTest::keyClicks(&edit, "1" + separator + "+-2");
  EXPECT_EQ(edit.text(), "1" + separator + "+-2");
  EXPECT_EQ(beeps.count(), 0);
  for (const char* key : {"a", "x", " ", "*", "e"}) {
    SCOPED_TRACE(key);
    SetText("2");
    QTest::keyClicks(&edit, key);
    EXPECT_EQ(edit.text(), "2");
  }
  // One beep for each of the five refused keys. The spy also counts during SetText, so this shows
  // that setting the text does not beep.
  EXPECT_EQ(beeps.count(), 5);
}

TEST_F(TestNumberEditTest, TextReadsAsItsWholeNumberElseZero) {
  const struct {
    const char* text;
    int value;
  } cases[] = {{"0", 0}, {"3", 3}, {"+2", 2},  {"-1", -1},         {"7", 7},
               {"", 0},  {"-", 0}, {"1.5", 0}, {"99999999999", 0}, {"2-", 0}};
  // "1.5" reads as 0 and not as 1, and "99999999999" is 0 because it does not fit a 32-bit int.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SetText(c.text);
    EXPECT_EQ(edit.Value(), c.value);
  }
}

TEST_F(TestNumberEditTest, FocusLossPullsANumberIntoRangeAndLeavesOtherText) {
  const struct {
    const char* typed;
    const char* after;
    int value;
  } cases[] = {{"7", "3", 3}, {"-2", "0", 0}, {"2", "2", 2}, {"1.5", "1.5", 0}, {"-", "-", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    SetText(c.typed);
    LoseFocus();
    EXPECT_EQ(edit.text(), c.after);
    EXPECT_EQ(edit.Value(), c.value);
  }
}

TEST_F(TestNumberEditTest, StepsStayWithinZeroToThree) {
  SetText("0");
  edit.stepBy(-1);
  EXPECT_EQ(edit.text(), "0");
  edit.stepBy(1);
  edit.stepBy(1);
  EXPECT_EQ(edit.text(), "2");
  // 2 + 5 would be 7; the step stops at 3.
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
  // The first pair is spelled out because the element type is deduced from it; the braced ones
  // after it convert to that type.
  for (const auto& [text, value] : {std::pair{"2", 2}, {"9", 3}, {"-4", 0}, {"1.5", 0}}) {
    edit->SetText(text);
    // No focus is lost here, so "9" reads as 3 through the model's own path.
    EXPECT_EQ(form->model().TestNumber(), value) << text;
  }
}

}  // namespace
}  // namespace station::testing
