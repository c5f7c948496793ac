// The pane of the detail lines: its line model, its limit, and the operator's hands on it.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "form_fixture.h"
#include "log/log.h"
#include "log/memory_pane.h"
#include "window_qt/text_pane/text_pane.h"

namespace station::testing {
namespace {

using Lines = std::vector<std::string>;

// Drives a real pane through synthetic keys, mouse events and direct appends, then compares its
// lines, cursor, selection and history with exact expected values. The fixture gives a test its
// own shown and focused pane; tests that need a line limit or a read-only pane build a second one
// beside it. Tables of cases run through the parameterized classes, whose bodies first bring the
// cursor to a known place and then apply the case. Text reaches a pane in two ways, appended by
// the program or typed by the operator, and much of what is checked is how these two share one set
// of lines, line indexes and undo steps. The clipboard belongs to the whole application, so tests
// that paste set it first.
class TextPaneTest : public ::testing::Test {
 public:
  // The size matters to the wrapping and scrolling tests: 300 pixels must break a line of 300
  // characters into more than three rows, and 200 pixels must show far fewer than 100 lines.
  TextPaneTest() {
    pane.resize(300, 200);
    pane.show();
    pane.setFocus();
  }
  // The default options must leave the pane editable, and without a limit that the tests' 40,001
  // lines would reach.
  TextPane pane{nullptr, {}};

  // These helpers and the pane are public because the edits in the history table are lambdas
  // outside the class that call them through a reference.
  void Type(const QString& text) { QTest::keyClicks(&pane, text); }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&pane, key, modifiers);
  }
};

TEST_F(TextPaneTest, KeepsTheLineModelTheLogReliesOn) {
  EXPECT_EQ(pane.LineCount(), 0);
  // Appending never splits: a CR or LF inside a string stays in its one line, so five strings make
  // five lines. The E9 bytes are not valid UTF-8 here and must still come back unchanged.
  pane.AppendLines({"first", "", "tab\there", std::string("lone\rCR and \nLF"), "\xE9t\xE9"});
  EXPECT_EQ(pane.Lines(), (Lines{"first", "", "tab\there", "lone\rCR and \nLF", "\xE9t\xE9"}));
  pane.AppendToLine(0, "PASS");
  // With five lines the last index is 4, so 5 is the first one out of range. Appending there or at
  // -1 does nothing, and reading there gives an empty string.
  pane.AppendToLine(5, "ignored");
  pane.AppendToLine(-1, "ignored");
  EXPECT_EQ(pane.Line(0), "firstPASS");
  EXPECT_EQ(pane.Line(5), "");
  // The generation tells holders of a line index that it may now name another line, so emptying
  // the pane has to change it.
  const auto generation = pane.Generation();
  pane.Clear();
  EXPECT_EQ(pane.LineCount(), 0);
  EXPECT_EQ(pane.Generation(), generation + 1);
}

TEST_F(TextPaneTest, LongLinesWrapOnScreenOnlyAndAppendingShowsTheLastLine) {
  const std::string longLine(2000, 'x');
  pane.AppendLines({longLine});
  EXPECT_EQ(pane.LineCount(), 1);
  EXPECT_EQ(pane.Line(0), longLine);
  // One line wrapped over more rows than the view holds: it is the top line, and the last.
  EXPECT_EQ(pane.TopLine(), 0);
  pane.AppendLines(Lines(500, "a line"));
  // The scroll bar counts well over 400 steps because the view holds only a few of the 500 short
  // lines. At the end its value is also the index of the top line.
  EXPECT_GT(pane.verticalScrollBar()->maximum(), 400);
  EXPECT_EQ(pane.TopLine(), pane.verticalScrollBar()->maximum());
  // Scrolled away to the top, the view must still jump back to the end on the next append.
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
  // The notice takes one of the five places, so four real lines stay: 7 appended less 4 kept gives
  // 3 removed.
  capped.AppendLines(numbered(6, 7));
  EXPECT_EQ(capped.Lines(), (Lines{"(earlier lines removed: 3)", "4", "5", "6", "7"}));
  // The notice is replaced and its count runs on, not counting the notice itself as a removed
  // line: 9 less 4 is 5.
  capped.AppendLines(numbered(8, 9));
  EXPECT_EQ(capped.Lines(), (Lines{"(earlier lines removed: 5)", "6", "7", "8", "9"}));
  // Eleven lines at once exceed the limit by themselves, so some of the new lines go too: 20 less
  // 4 is 16.
  capped.AppendLines(numbered(10, 20));
  EXPECT_EQ(capped.Lines(), (Lines{"(earlier lines removed: 16)", "17", "18", "19", "20"}));
  capped.Clear();  // the count starts again
  capped.AppendLines(numbered(1, 6));
  EXPECT_EQ(capped.Lines(), (Lines{"(earlier lines removed: 2)", "3", "4", "5", "6"}));
}

TEST_F(TextPaneTest, TheWindowsDetailPaneKeepsTheMostRecentMillionLines) {
  auto form = MakeForm(std::make_shared<RecordingLibrary>());
  Pane& detail = form->station().log.DetailPane();
  // The pane already holds \"Memo1\", so 999,998 more lines make 999,999, one short of the limit.
  Lines lines(999'998, "");
  lines.back() = "last but one";
  detail.AppendLines(lines);
  EXPECT_EQ(detail.LineCount(), 999'999);
  EXPECT_EQ(detail.Line(0), "Memo1");
  detail.AppendLines({"one million"});
  EXPECT_EQ(detail.LineCount(), 1'000'000);
  EXPECT_EQ(detail.Line(0), "Memo1");
  // These would make 1,000,002 lines. The notice and 999,999 real lines stay, so 3 go: \"Memo1\"
  // and two blank ones.
  detail.AppendLines({"one more", "and another"});
  EXPECT_EQ(detail.LineCount(), 1'000'000);
  EXPECT_EQ(detail.Line(0), "(earlier lines removed: 3)");
  // Three lines left the front and one notice came in, so the remaining lines moved up by two:
  // 999,998 became 999,996.
  EXPECT_EQ(detail.Line(999'996), "last but one");
  EXPECT_EQ(detail.Line(999'999), "and another");
}

TEST_F(TextPaneTest, TheOperatorTypesSplitsJoinsAndDeletes) {
  pane.AppendLines({"Memo1"});
  Key(Qt::Key_End, Qt::ControlModifier);
  Type("ab");
  Key(Qt::Key_Return);
  Type("cd");
  // The keypad's Enter arrives as another key with its own modifier and must break the line just
  // as Return does.
  Key(Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(pane.Lines(), (Lines{"Memo1ab", "cd", ""}));
  Key(Qt::Key_Backspace);  // joins with the line above
  // The join left the cursor after \"cd\", so Home and Delete take away the \"c\".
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
  // Deleting everything leaves no line at all, not one empty line, so the typing below has to
  // create the first line itself.
  EXPECT_EQ(pane.LineCount(), 0);
  Type("x");
  EXPECT_EQ(pane.Lines(), (Lines{"x"}));
}

TEST_F(TextPaneTest, TheOperatorSelectsCopiesCutsAndPastes) {
  pane.AppendLines({"alpha", "beta", "gamma"});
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
  // CR LF counts as one break, as a lone LF does, so the paste adds two lines and not three.
  QApplication::clipboard()->setText("1\r\n2\n3");
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(pane.Lines(), (Lines{"ata", "gamma1", "2", "3"}));
  // A selection over several lines goes as one edit.
  Key(Qt::Key_Home, Qt::ControlModifier);
  Key(Qt::Key_Right);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  Key(Qt::Key_Backspace);
  EXPECT_EQ(pane.Lines(), (Lines{"a", "3"}));
}

TEST_F(TextPaneTest, AReadOnlyPaneSelectsAndCopiesButTakesNoEdit) {
  // A limit of 0 does not mean room for no lines: the appended line is kept.
  TextPane readOnly(nullptr, {.readOnly = true, .maxLines = 0});
  readOnly.AppendLines({"kept"});
  readOnly.show();
  QTest::keyClicks(&readOnly, "typed");
  QTest::keyClick(&readOnly, Qt::Key_A, Qt::ControlModifier);
  // Delete must leave the selection alone as well as the text, since the selected text is read
  // after it.
  QTest::keyClick(&readOnly, Qt::Key_Delete);
  EXPECT_EQ(readOnly.Lines(), (Lines{"kept"}));
  EXPECT_EQ(readOnly.SelectedText(), "kept");
}

TEST_F(TextPaneTest, AClickPlacesTheCursorOnTheLineUnderIt) {
  pane.AppendLines({"first", "second", "third"});
  pane.verticalScrollBar()->setValue(0);
  // The click positions count on a margin of 4 pixels before the text. Adding a row and a half
  // gives the middle of the second row, and x 200 lies right of \"second\", so the cursor stops at
  // its end, column 6.
  const int row = pane.fontMetrics().lineSpacing();
  QTest::mouseClick(pane.viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(200, 4 + row + row / 2));
  EXPECT_EQ(pane.Cursor(), (TextPosition{1, 6}));
  // Shift keeps the first click's position as the anchor, so the selection runs backwards from the
  // end of \"second\" to the start of \"first\".
  QTest::mouseClick(pane.viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(4, 4 + row / 2));
  EXPECT_EQ(pane.SelectedText(), "first\nsecond");
}

// A line index taken before the limit dropped lines names no line after: a mark never lands on
// the line that took its index. The same holds when the operator splits a line.
TEST_F(TextPaneTest, AMarkNeverLandsOnALineThatTookItsIndex) {
  TextPane capped(nullptr, {.readOnly = false, .maxLines = 4});
  MemoryPane detail;
  Log log(capped, detail);
  log.LogLine("first ");
  // The log's index carries the pane's generation with the line number. The mark appends PASS for
  // false and FAIL for true.
  const LineIndex second = log.LogLine("second ");
  log.LogLine("third ");
  log.MarkLine(second, false);
  EXPECT_EQ(capped.Line(1), "second PASS");
  const LineIndex fourth = log.LogLine("fourth ");
  log.LogLine("fifth ");  // over the limit: every line moves up
  // Index 3 named \"fourth \" when it was taken and names \"fifth \" now. The stale generation
  // makes the mark do nothing, so neither line gets a FAIL.
  log.MarkLine(fourth, true);
  EXPECT_EQ(capped.Lines(), (Lines{"(earlier lines removed: 2)", "third ", "fourth ", "fifth "}));

  // Built by hand with the present generation, so it is valid until the split below.
  const LineIndex fifth{3, capped.Generation()};
  capped.setFocus();
  QTest::keyClick(&capped, Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(&capped, Qt::Key_Down);
  // The break is typed at the start of \"third \", which moves \"fifth \" from index 3 to 4. The
  // pane now holds five lines with a limit of four: the typed break drops none.
  QTest::keyClick(&capped, Qt::Key_Return);  // the lines below move down
  log.MarkLine(fifth, true);
  EXPECT_EQ(capped.Line(4), "fifth ");
  // Typing inside a line moves no line: a mark still lands.
  const LineIndex last{4, capped.Generation()};
  QTest::keyClicks(&capped, "x");
  log.MarkLine(last, true);
  EXPECT_EQ(capped.Line(4), "fifth FAIL");
}

// One key pressed from a given position, with the cursor, selection and text expected after it.
struct WordKeyCase {
  const char* name;
  TextPosition from;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  TextPosition cursor;
  QString selected;
  Lines lines;  // empty: unchanged
};

class TextPaneWordKeys : public TextPaneTest, public ::testing::WithParamInterface<WordKeyCase> {};

// "alpha beta.gamma  delta": words of letters, a mark, and a run of two spaces.
TEST_P(TextPaneWordKeys, MoveSelectAndDeleteByWord) {
  const Lines before{"alpha beta.gamma  delta", "next"};
  pane.AppendLines(before);
  const WordKeyCase& c = GetParam();
  Key(Qt::Key_Home, Qt::ControlModifier);
  // Down moves by screen row, so reaching the starting line this way needs the first line to fit
  // on one row.
  for (int line = 0; line < c.from.line; ++line) Key(Qt::Key_Down);
  for (int column = 0; column < c.from.column; ++column) Key(Qt::Key_Right);
  Key(c.key, c.modifiers);
  EXPECT_EQ(pane.Cursor(), c.cursor);
  EXPECT_EQ(pane.SelectedText(), c.selected);
  EXPECT_EQ(pane.Lines(), c.lines.empty() ? before : c.lines);
}

constexpr auto kControl = Qt::ControlModifier;
const auto kControlShift = Qt::ControlModifier | Qt::ShiftModifier;

// Columns in the first line: \"alpha\" starts at 0, \"beta\" at 6, the mark is at 10, \"gamma\"
// starts at 11, \"delta\" at 18, and the line ends at 23. Going right passes a word and the spaces
// after it but stops before a mark, so 0 goes to 6, 6 to 10 and 11 to 18. Deleting covers the same
// stretch as moving.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextPaneWordKeys,
    ::testing::Values(
        WordKeyCase{"RightPastTheWordAndItsSpace", {0, 0}, Qt::Key_Right, kControl, {0, 6}, {}, {}},
        WordKeyCase{"RightStopsAtAMark", {0, 6}, Qt::Key_Right, kControl, {0, 10}, {}, {}},
        WordKeyCase{"RightPastBothSpaces", {0, 11}, Qt::Key_Right, kControl, {0, 18}, {}, {}},
        WordKeyCase{
            "RightAtTheEndGoesToTheNextLine", {0, 23}, Qt::Key_Right, kControl, {1, 0}, {}, {}},
        WordKeyCase{"LeftToTheWordStart", {0, 20}, Qt::Key_Left, kControl, {0, 18}, {}, {}},
        WordKeyCase{"LeftOverTheSpaces", {0, 18}, Qt::Key_Left, kControl, {0, 11}, {}, {}},
        WordKeyCase{"LeftAtALineStartGoesToThePreviousEnd",
                    {1, 0},
                    Qt::Key_Left,
                    kControl,
                    {0, 23},
                    {},
                    {}},
        WordKeyCase{
            "ShiftRightSelectsAWord", {0, 0}, Qt::Key_Right, kControlShift, {0, 6}, "alpha ", {}},
        WordKeyCase{
            "ShiftLeftSelectsAWord", {0, 10}, Qt::Key_Left, kControlShift, {0, 6}, "beta", {}},
        WordKeyCase{"BackspaceDeletesTheWordBefore",
                    {0, 18},
                    Qt::Key_Backspace,
                    kControl,
                    {0, 11},
                    {},
                    {"alpha beta.delta", "next"}},
        WordKeyCase{"DeleteDeletesTheWordAfter",
                    {0, 6},
                    Qt::Key_Delete,
                    kControl,
                    {0, 6},
                    {},
                    {"alpha .gamma  delta", "next"}},
        WordKeyCase{"DeleteAtALineEndJoinsTheNext",
                    {0, 23},
                    Qt::Key_Delete,
                    kControl,
                    {0, 23},
                    {},
                    {"alpha beta.gamma  deltanext"}}),
    [](const ::testing::TestParamInfo<WordKeyCase>& info) { return std::string(info.param.name); });

struct HistoryCase {
  const char* name;
  // A function and not a list of keys, because the table is built before a pane exists and some
  // edits also set the clipboard.
  std::function<void(TextPaneTest&)> edit;
  Lines edited;
};

class TextPaneHistoryKeys : public TextPaneTest,
                            public ::testing::WithParamInterface<HistoryCase> {};

// The cursor starts at column 6, just before \"beta\". One undo must take back the whole edit, and
// both redo keys, Ctrl+Y and Ctrl+Shift+Z, must restore it.
TEST_P(TextPaneHistoryKeys, UndoAndRedoEachEdit) {
  const Lines before{"alpha beta", "ga"};
  pane.AppendLines(before);
  Key(Qt::Key_Home, Qt::ControlModifier);
  Key(Qt::Key_Right, Qt::ControlModifier);
  GetParam().edit(*this);
  // Without the expected edit the undo checks would say nothing, so the test stops here.
  ASSERT_EQ(pane.Lines(), GetParam().edited);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(pane.Lines(), before);
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(pane.Lines(), GetParam().edited);
  Key(Qt::Key_Z, Qt::ControlModifier);
  Key(Qt::Key_Z, kControlShift);
  EXPECT_EQ(pane.Lines(), GetParam().edited);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextPaneHistoryKeys,
    ::testing::Values(HistoryCase{"TypingIsOneStep",
                                  [](TextPaneTest& t) { t.Type("new "); },
                                  {"alpha new beta", "ga"}},
                      HistoryCase{"ABreakTyped",
                                  [](TextPaneTest& t) { t.Key(Qt::Key_Return); },
                                  {"alpha ", "beta", "ga"}},
                      HistoryCase{"Backspace",
                                  [](TextPaneTest& t) { t.Key(Qt::Key_Backspace); },
                                  {"alphabeta", "ga"}},
                      HistoryCase{"AWordDeleted",
                                  [](TextPaneTest& t) { t.Key(Qt::Key_Delete, kControl); },
                                  {"alpha ", "ga"}},
                      HistoryCase{"ASelectionOverALineBreakDeleted",
                                  [](TextPaneTest& t) {
                                    // \"ga\" has only two characters, so the cursor lands at its
                                    // end and the selection is \"beta\", the break and \"ga\".
                                    t.Key(Qt::Key_Down, Qt::ShiftModifier);
                                    t.Key(Qt::Key_Delete);
                                  },
                                  {"alpha "}},
                      HistoryCase{"ASelectionTypedOver",
                                  [](TextPaneTest& t) {
                                    t.Key(Qt::Key_End, Qt::ShiftModifier);
                                    // Removing the selection and inserting the character must form
                                    // one step, or a single undo would leave \"alpha \" behind.
                                    t.Type("x");
                                  },
                                  {"alpha x", "ga"}},
                      HistoryCase{"APasteOfSeveralLines",
                                  [](TextPaneTest& t) {
                                    QApplication::clipboard()->setText("1\n2");
                                    t.Key(Qt::Key_V, kControl);
                                  },
                                  {"alpha 1", "2beta", "ga"}}),
    [](const ::testing::TestParamInfo<HistoryCase>& info) { return std::string(info.param.name); });

// Moving the cursor between letters makes 120 separate steps, of which the latest 100 are kept.
// Undoing them all leaves 120 less 100, so 20 letters, and one redo makes 21.
TEST_F(TextPaneTest, TheHistoryHoldsAHundredStepsAndLogAppendsLeaveThemValid) {
  pane.AppendLines({""});
  for (int n = 0; n < 120; ++n) {
    Type("w");
    Key(Qt::Key_Left);  // a move ends the typed step
    Key(Qt::Key_Right);
  }
  // An append is not an undo step and does not discard any: the undos below pass it by and leave
  // its line in place.
  pane.AppendLines({"logged meanwhile"});
  for (int n = 0; n < 100; ++n) Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(pane.Lines(), (Lines{std::string(20, 'w'), "logged meanwhile"}));
  EXPECT_FALSE(pane.CanUndo());
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(pane.Line(0), std::string(21, 'w'));
  pane.Clear();  // the station's clear ends the history
  EXPECT_FALSE(pane.CanUndo());
  EXPECT_FALSE(pane.CanRedo());
}

TEST_F(TextPaneTest, AnEditTooLargeToKeepEndsTheHistory) {
  pane.AppendLines({""});
  Type("typed");
  // The append itself leaves the earlier typed step valid. Only the operator's deletion of all
  // this text is too large to keep.
  pane.AppendLines(Lines(40'000, std::string(30, 'x')));  // 1.2 MB
  ASSERT_TRUE(pane.CanUndo());
  Key(Qt::Key_A, Qt::ControlModifier);
  Key(Qt::Key_Delete);
  EXPECT_EQ(pane.LineCount(), 0);
  // The older step has to go too: it refers to text that the deletion, which cannot be undone, has
  // removed.
  EXPECT_FALSE(pane.CanUndo());
}

// A step refers to a line by its place, so when lines drop off the top the step must follow its
// line. Here \"3typed\" goes from index 2 to 1, and undo must change it there. Once the line
// itself is dropped, the step has nothing left to act on.
TEST_F(TextPaneTest, AtTheLimitTheHistoryMovesUpWithItsLinesOrEnds) {
  TextPane capped(nullptr, {.readOnly = false, .maxLines = 4});
  capped.AppendLines({"1", "2", "3"});
  capped.show();
  capped.setFocus();
  QTest::keyClick(&capped, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(&capped, "typed");
  capped.AppendLines({"4", "5"});  // "1" and "2" go, "3typed" moves up
  QTest::keyClick(&capped, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(capped.Lines(), (Lines{"(earlier lines removed: 2)", "3", "4", "5"}));
  QTest::keyClick(&capped, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(capped.Line(1), "3typed");
  capped.AppendLines({"6"});  // the edited line goes
  EXPECT_FALSE(capped.CanUndo());
  EXPECT_FALSE(capped.CanRedo());
}

TEST_F(TextPaneTest, ATripleClickSelectsTheLineADoubleClickTheWordAndADragExtendsByThem) {
  pane.AppendLines({"alpha beta.gamma", "second line", "third"});
  pane.verticalScrollBar()->setValue(0);
  const int row = pane.fontMetrics().lineSpacing();
  const int x = 4 + pane.fontMetrics().horizontalAdvance("alpha be");
  const QPoint onBeta(x, 4 + row / 2);
  // Events are built by hand so that their timestamps, which decide whether a press counts as a
  // third click, do not depend on how fast the test runs.
  const auto send = [&](QEvent::Type type, QPoint at, ulong time, Qt::MouseButtons held) {
    QMouseEvent event(type, at, pane.viewport()->mapToGlobal(at), Qt::LeftButton, held,
                      Qt::NoModifier);
    event.setTimestamp(time);
    QCoreApplication::sendEvent(pane.viewport(), &event);
  };
  send(QEvent::MouseButtonPress, onBeta, 1000, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, onBeta, 1050, Qt::NoButton);
  send(QEvent::MouseButtonDblClick, onBeta, 1100, Qt::LeftButton);
  EXPECT_EQ(pane.SelectedText(), "beta");
  // The pointer is now in the middle of the second row, inside \"line\". After a double click a
  // drag takes in whole words at both ends, so the rest of that word is selected too.
  send(QEvent::MouseMove,
       QPoint(4 + pane.fontMetrics().horizontalAdvance("second l"), 4 + row * 3 / 2), 1150,
       Qt::LeftButton);
  EXPECT_EQ(pane.SelectedText(), "beta.gamma\nsecond line");
  send(QEvent::MouseButtonRelease, onBeta, 1200, Qt::NoButton);
  send(QEvent::MouseButtonPress, onBeta, 1250, Qt::LeftButton);  // the third click, in time
  // A selected line includes its break, so deleting it would leave no empty line behind.
  EXPECT_EQ(pane.SelectedText(), "alpha beta.gamma\n");
  send(QEvent::MouseButtonRelease, onBeta, 1300, Qt::NoButton);
  // A click after the double-click time is a click again.
  send(QEvent::MouseButtonDblClick, onBeta, 2000, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, onBeta, 2050, Qt::NoButton);
  // Five seconds after the double click, this press no longer counts as a third one: it only
  // places the cursor and drops the selection.
  send(QEvent::MouseButtonPress, onBeta, 2000 + 5000, Qt::LeftButton);
  EXPECT_FALSE(pane.HasSelection());
}

TEST_F(TextPaneTest, DraggingPastTheEdgeScrollsOnWhileTheButtonIsHeld) {
  Lines lines;
  for (int n = 0; n < 100; ++n) lines.push_back("line " + std::to_string(n));
  pane.AppendLines(lines);
  pane.verticalScrollBar()->setValue(0);
  // The timer is found by its object name, so renaming it in the pane breaks this test.
  auto* timer = pane.findChild<QTimer*>(QStringLiteral("dragScroll"));
  ASSERT_NE(timer, nullptr);
  const QPoint start(0, 10);
  const QPoint below(10, pane.viewport()->height() + 5);
  QTest::mousePress(pane.viewport(), Qt::LeftButton, Qt::NoModifier, start);
  // The event has to carry the left button as held, because that is what makes the move a drag.
  QMouseEvent move(QEvent::MouseMove, below, pane.viewport()->mapToGlobal(below), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(pane.viewport(), &move);
  ASSERT_TRUE(timer->isActive());
  timer->stop();  // driven here, a tick at a time
  const int top = pane.TopLine();
  // The signal is invoked by name because code outside QTimer cannot emit it. One tick scrolls one
  // line, so five move the top line by five.
  for (int tick = 0; tick < 5; ++tick) QMetaObject::invokeMethod(timer, "timeout");
  EXPECT_EQ(pane.TopLine(), top + 5);
  // The selection reaches the last line wholly in view.
  EXPECT_EQ(pane.Cursor().line, pane.TopLine() + pane.verticalScrollBar()->pageStep() - 1);
  EXPECT_TRUE(pane.SelectedText().startsWith("line 0\n"));
  // Started again so that the release has a running timer to stop.
  timer->start();
  QTest::mouseRelease(pane.viewport(), Qt::LeftButton, Qt::NoModifier, below);
  EXPECT_FALSE(timer->isActive());
}

TEST_F(TextPaneTest, UpDownHomeAndEndMoveByScreenRowInsideAWrappedLine) {
  pane.AppendLines({std::string(300, 'x'), "next"});
  Key(Qt::Key_Home, Qt::ControlModifier);
  Key(Qt::Key_Down);
  // After one step down from column 0 the column equals the number of characters on a row. The
  // rows are alike because the text repeats one letter.
  const int row = pane.Cursor().column;  // characters on a row
  ASSERT_GT(row, 0);
  // Three full rows must fit in the line, so that the positions in the table exist and End meets a
  // full row.
  ASSERT_LT(3 * row, 300);
  // End stops at the row's last column, 2 * row - 1, because column 2 * row is already the start
  // of the next row. Pressing Home or End again stays on the same row, and Up on the first row
  // stays put.
  const std::vector<std::pair<Qt::Key, TextPosition>> steps{
      {Qt::Key_Down, {0, 2 * row}}, {Qt::Key_Up, {0, row}},      {Qt::Key_End, {0, 2 * row - 1}},
      {Qt::Key_Home, {0, row}},     {Qt::Key_Home, {0, row}},    {Qt::Key_Up, {0, 0}},
      {Qt::Key_Up, {0, 0}},         {Qt::Key_End, {0, row - 1}}, {Qt::Key_End, {0, row - 1}}};
  for (const auto& [key, expected] : steps) {
    Key(key);
    EXPECT_EQ(pane.Cursor(), expected) << QKeySequence(key).toString().toStdString();
  }
}

TEST_F(TextPaneTest, UpAndDownKeepTheColumnAcrossShorterAndEmptyLines) {
  pane.AppendLines({"abcdefghij", "", "ab", "abcdefghij"});
  Key(Qt::Key_Home, Qt::ControlModifier);
  for (int n = 0; n < 8; ++n) Key(Qt::Key_Right);
  // Column 8 is remembered while shorter lines hold the cursor at 0 and 2, and comes back on the
  // lines long enough for it. Down on the last line changes nothing.
  const std::vector<std::pair<Qt::Key, TextPosition>> steps{
      {Qt::Key_Down, {1, 0}}, {Qt::Key_Down, {2, 2}}, {Qt::Key_Down, {3, 8}},
      {Qt::Key_Down, {3, 8}}, {Qt::Key_Up, {2, 2}},   {Qt::Key_Up, {1, 0}},
      {Qt::Key_Up, {0, 8}}};
  for (const auto& [key, expected] : steps) {
    Key(key);
    EXPECT_EQ(pane.Cursor(), expected) << QKeySequence(key).toString().toStdString();
  }
  // Any other move sets a new column.
  Key(Qt::Key_Down);
  Key(Qt::Key_Down);
  // Left goes from column 2 to 1 on \"ab\" and makes 1 the column to keep, so the next line is
  // entered at 1 and not at 8.
  Key(Qt::Key_Left);
  Key(Qt::Key_Down);
  EXPECT_EQ(pane.Cursor(), (TextPosition{3, 1}));
}

// The state a pane is in before its menu is made, and which items must then be enabled.
struct MenuCase {
  const char* name;
  bool readOnly;
  bool select;
  bool typeFirst;
  QString clipboard;
  std::vector<bool> enabled;  // Undo, Cut, Copy, Paste, Delete, Select All
};

class TextPaneMenu : public TextPaneTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(TextPaneMenu, EnablesEachItemAsItApplies) {
  const MenuCase& c = GetParam();
  TextPane subject(nullptr, {.readOnly = c.readOnly, .maxLines = 0});
  subject.AppendLines({"alpha", "beta"});
  subject.show();
  subject.setFocus();
  if (c.typeFirst) QTest::keyClicks(&subject, "x");
  if (c.select) {
    QTest::keyClick(&subject, Qt::Key_End, Qt::ControlModifier);
    // Selects the last character only; one is enough to enable the items that need a selection.
    QTest::keyClick(&subject, Qt::Key_Left, Qt::ShiftModifier);
  }
  QApplication::clipboard()->setText(c.clipboard);
  // The caller owns the menu it gets, so it is deleted with this pointer.
  std::unique_ptr<QMenu> menu(subject.CreateContextMenu());
  std::vector<bool> enabled;
  QStringList names;
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    enabled.push_back(action->isEnabled());
    // The ampersand marks an item's access key and is not part of the name compared.
    names.append(action->text().remove(QChar('&')));
  }
  EXPECT_EQ(names, (QStringList{"Undo", "Cut", "Copy", "Paste", "Delete", "Select All"}));
  EXPECT_EQ(enabled, c.enabled);
}

// Undo stays off after the program's own append and comes on with typing. Cut and Delete need both
// a selection and an editable pane, while Copy needs only the selection. In the read-only case
// text on the clipboard does not enable Paste.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextPaneMenu,
    ::testing::Values(
        MenuCase{
            "NothingDoneYet", false, false, false, "", {false, false, false, false, false, true}},
        MenuCase{"ClipboardHoldsText",
                 false,
                 false,
                 false,
                 "t",
                 {false, false, false, true, false, true}},
        MenuCase{"AfterTyping", false, false, true, "", {true, false, false, false, false, true}},
        MenuCase{"ASelection", false, true, false, "", {false, true, true, false, true, true}},
        MenuCase{"ReadOnlyWithASelection",
                 true,
                 true,
                 false,
                 "t",
                 {false, false, true, false, false, true}}),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

TEST_F(TextPaneTest, ARightClickOrTheMenuKeyOpensTheMenuAndItsItemsAct) {
  pane.AppendLines({"alpha", "beta"});
  // This works only if the pane shows its menu without waiting for it to close; otherwise the call
  // to open would not return. A lambda that returns a value cannot use ASSERT, so the callers
  // check for null again before they use the menu.
  const auto openMenu = [](const std::function<void()>& open) {
    open();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    EXPECT_NE(menu, nullptr);
    return menu;
  };
  // What the platform sends for a right click.
  QMenu* menu = openMenu([&] {
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10),
                            pane.viewport()->mapToGlobal(QPoint(10, 10)));
    QCoreApplication::sendEvent(pane.viewport(), &click);
  });
  ASSERT_NE(menu, nullptr);
  // Relies on Select All being the last item of the menu.
  menu->actions().last()->trigger();  // Select All
  menu->close();
  EXPECT_EQ(pane.SelectedText(), "alpha\nbeta");
  // The selection made through the first menu is still there, so Delete in this one is enabled and
  // empties the pane.
  menu = openMenu([&] { Key(Qt::Key_Menu); });
  ASSERT_NE(menu, nullptr);
  for (QAction* action : menu->actions()) {
    if (action->text().remove(QChar('&')) == "Delete") action->trigger();
  }
  menu->close();
  EXPECT_EQ(pane.LineCount(), 0);
}

}  // namespace
}  // namespace station::testing
