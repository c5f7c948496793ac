// The pane of the detail lines: its line model, its limit, and the operator's hands on it.
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>

#include "console/text_pane.h"
#include "form_fixture.h"

namespace station::testing {
namespace {

using Lines = std::vector<std::string>;

// The pane has a fixed size, is shown and has the focus, since wrapping, scrolling and clicks
// depend on its geometry and the keys on its focus.
class TextPaneTest : public ::testing::Test {
 protected:
  TextPaneTest() {
    pane.resize(300, 200);
    pane.show();
    pane.setFocus();
  }
  TextPane pane{nullptr, {}};

  void Type(const QString& text) { QTest::keyClicks(&pane, text); }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&pane, key, modifiers);
  }
};

TEST_F(TextPaneTest, KeepsTheLineModelTheLogReliesOn) {
  EXPECT_EQ(pane.LineCount(), 0);
  // Each string stays one line, whatever it holds: the CR and LF inside the fourth do not split
  // it, and the \xE9 bytes, which are not valid UTF-8 here, come back unchanged.
  pane.AppendLines({"first", "", "tab\there", std::string("lone\rCR and \nLF"), "\xE9t\xE9"});
  EXPECT_EQ(pane.Lines(), (Lines{"first", "", "tab\there", "lone\rCR and \nLF", "\xE9t\xE9"}));
  pane.AppendToLine(0, "PASS");
  // With five lines, 5 is one past the end. An index out of range is ignored when appending and
  // reads as an empty line.
  pane.AppendToLine(5, "ignored");
  pane.AppendToLine(-1, "ignored");
  EXPECT_EQ(pane.Line(0), "firstPASS");
  EXPECT_EQ(pane.Line(5), "");
  const auto generation = pane.Generation();
  pane.Clear();
  EXPECT_EQ(pane.LineCount(), 0);
  EXPECT_EQ(pane.Generation(), generation + 1);
}

TEST_F(TextPaneTest, LongLinesWrapOnScreenOnlyAndAppendingShowsTheLastLine) {
  // Far wider than the 300 pixel pane, so it must wrap, yet it still counts as one line and reads
  // back whole.
  const std::string longLine(2000, 'x');
  pane.AppendLines({longLine});
  EXPECT_EQ(pane.LineCount(), 1);
  EXPECT_EQ(pane.Line(0), longLine);
  // One line wrapped over more rows than the view holds: it is the top line, and the last.
  EXPECT_EQ(pane.TopLine(), 0);
  pane.AppendLines(Lines(500, "a line"));
  // There are 501 lines now, and only a few fit in 200 pixels of height. The scroll bar counts in
  // lines, so its maximum can be compared with TopLine.
  EXPECT_GT(pane.verticalScrollBar()->maximum(), 400);
  EXPECT_EQ(pane.TopLine(), pane.verticalScrollBar()->maximum());
  // Scrolling back to the top first shows that an append moves the view to the end even when it
  // was elsewhere.
  pane.verticalScrollBar()->setValue(0);
  pane.AppendLines({"new"});
  EXPECT_EQ(pane.TopLine(), pane.verticalScrollBar()->maximum());
}

TEST_F(TextPaneTest, BeyondItsLimitItDropsTheOldestLinesAndCountsThem) {
  TextPane capped(nullptr, {.readOnly = false, .maxLines = 5});
  const auto numbered = [](int from, int to) {
    Lines lines;
    for (int n = from; n <= to; ++n) lines.push_back(std::to_string(n));
    return lines;
  };
  capped.AppendLines(numbered(1, 5));
  EXPECT_EQ(capped.Lines(), numbered(1, 5));  // at the limit, nothing goes
  // Seven lines against a limit of five: the notice takes one place itself, so the last four stay
  // and 7 - 4 = 3 are counted as removed.
  capped.AppendLines(numbered(6, 7));
  EXPECT_EQ(capped.Lines(), (Lines{"(earlier lines removed: 3)", "4", "5", "6", "7"}));
  // The old notice is replaced and not counted as a removed line: 9 - 4 = 5.
  capped.AppendLines(numbered(8, 9));
  EXPECT_EQ(capped.Lines(), (Lines{"(earlier lines removed: 5)", "6", "7", "8", "9"}));
  // One append larger than the limit drops lines from its own batch too: 20 - 4 = 16.
  capped.AppendLines(numbered(10, 20));
  EXPECT_EQ(capped.Lines(), (Lines{"(earlier lines removed: 16)", "17", "18", "19", "20"}));
  capped.Clear();  // the count starts again
  capped.AppendLines(numbered(1, 6));
  EXPECT_EQ(capped.Lines(), (Lines{"(earlier lines removed: 2)", "3", "4", "5", "6"}));
}

TEST_F(TextPaneTest, TheWindowsDetailPaneKeepsTheMostRecentMillionLines) {
  auto form = MakeForm(std::make_shared<RecordingLibrary>());
  Pane& detail = form->station().log.DetailPane();
  // The form's pane starts with the line "Memo1", so these 999,998 lines bring it to 999,999, one
  // short of the limit.
  Lines lines(999'998, "");
  lines.back() = "last but one";
  detail.AppendLines(lines);
  EXPECT_EQ(detail.LineCount(), 999'999);
  EXPECT_EQ(detail.Line(0), "Memo1");
  detail.AppendLines({"one million"});
  EXPECT_EQ(detail.LineCount(), 1'000'000);
  EXPECT_EQ(detail.Line(0), "Memo1");
  // That would make 1,000,002 lines. The notice and the last 999,999 stay, so "Memo1" and two
  // blank lines go. Three lines out and one notice in move the others up by two: "last but one"
  // goes from 999,998 to 999,996.
  detail.AppendLines({"one more", "and another"});
  EXPECT_EQ(detail.LineCount(), 1'000'000);
  EXPECT_EQ(detail.Line(0), "(earlier lines removed: 3)");
  EXPECT_EQ(detail.Line(999'996), "last but one");
  EXPECT_EQ(detail.Line(999'999), "and another");
}

TEST_F(TextPaneTest, TheOperatorTypesSplitsJoinsAndDeletes) {
  pane.AppendLines({"Memo1"});
  Key(Qt::Key_End, Qt::ControlModifier);
  Type("ab");
  Key(Qt::Key_Return);
  Type("cd");
  // The Enter key of the number pad arrives with its own modifier and must split the line just as
  // Return does.
  Key(Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(pane.Lines(), (Lines{"Memo1ab", "cd", ""}));
  Key(Qt::Key_Backspace);  // joins with the line above
  // The join left the cursor after "cd"; Home and Delete then take the "c" away.
  Key(Qt::Key_Home);
  Key(Qt::Key_Delete);
  EXPECT_EQ(pane.Lines(), (Lines{"Memo1ab", "d"}));
  Key(Qt::Key_Up);
  Key(Qt::Key_End);
  Key(Qt::Key_Delete);  // joins the next line on
  EXPECT_EQ(pane.Lines(), (Lines{"Memo1abd"}));
  Key(Qt::Key_End);
  Key(Qt::Key_Delete);  // nothing after the last line
  EXPECT_EQ(pane.Lines(), (Lines{"Memo1abd"}));
  // The log still appends after the operator's text, and marks stay on their lines.
  pane.AppendLines({"logged"});
  EXPECT_EQ(pane.Lines(), (Lines{"Memo1abd", "logged"}));
}

TEST_F(TextPaneTest, SelectAllAndDeleteEmptiesThePane) {
  pane.AppendLines(Lines(10'000, "a verbose line"));
  Key(Qt::Key_A, Qt::ControlModifier);
  Key(Qt::Key_Delete);
  // The count is 0 and not 1: emptying the pane leaves no blank line behind, and typing afterwards
  // starts the first line anew.
  EXPECT_EQ(pane.LineCount(), 0);
  Type("x");
  EXPECT_EQ(pane.Lines(), (Lines{"x"}));
}

TEST_F(TextPaneTest, TheOperatorSelectsCopiesCutsAndPastes) {
  pane.AppendLines({"alpha", "beta", "gamma"});
  // The selection runs from after the "a" of "alpha" to after the "be" of "beta", which is
  // "lpha\nbe". Cutting it joins what is left, "a" and "ta".
  Key(Qt::Key_Home, Qt::ControlModifier);
  Key(Qt::Key_Right);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(pane.SelectedText(), "lpha\nbe");
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "lpha\nbe");
  Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(pane.Lines(), (Lines{"ata", "gamma"}));
  Key(Qt::Key_End, Qt::ControlModifier);
  // Pasted text is split at both CRLF and LF, unlike the strings given to AppendLines. The first
  // piece goes on the line with the cursor, giving "gamma1".
  QApplication::clipboard()->setText("1\r\n2\n3");
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(pane.Lines(), (Lines{"ata", "gamma1", "2", "3"}));
  // A selection over several lines goes as one edit.
  Key(Qt::Key_Home, Qt::ControlModifier);
  // From after the "a" of "ata", two steps down select to the end of "2", so only "a" and the
  // untouched "3" remain.
  Key(Qt::Key_Right);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  Key(Qt::Key_Backspace);
  EXPECT_EQ(pane.Lines(), (Lines{"a", "3"}));
}

TEST_F(TextPaneTest, AReadOnlyPaneSelectsAndCopiesButTakesNoEdit) {
  // A limit of 0 does not mean that no line is kept, as the appended one stays.
  TextPane readOnly(nullptr, {.readOnly = true, .maxLines = 0});
  readOnly.AppendLines({"kept"});
  readOnly.show();
  QTest::keyClicks(&readOnly, "typed");
  QTest::keyClick(&readOnly, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&readOnly, Qt::Key_Delete);
  EXPECT_EQ(readOnly.Lines(), (Lines{"kept"}));
  // The refused Delete leaves the selection in place as well as the text.
  EXPECT_EQ(readOnly.SelectedText(), "kept");
}

TEST_F(TextPaneTest, AClickPlacesTheCursorOnTheLineUnderIt) {
  pane.AppendLines({"first", "second", "third"});
  pane.verticalScrollBar()->setValue(0);
  // The row height comes from the font, so the clicks hit the intended rows whatever font is in
  // use. 4 + row + row / 2 falls in the middle of the second row.
  const int row = pane.fontMetrics().lineSpacing();
  QTest::mouseClick(pane.viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(200, 4 + row + row / 2));
  // 200 pixels across is past the end of "second", so the cursor stops after its sixth character.
  // The Shift click at the left edge of the first row then extends the selection from there back
  // to the start.
  EXPECT_EQ(pane.Cursor(), (TextPosition{1, 6}));
  QTest::mouseClick(pane.viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(4, 4 + row / 2));
  EXPECT_EQ(pane.SelectedText(), "first\nsecond");
}

}  // namespace
}  // namespace station::testing
