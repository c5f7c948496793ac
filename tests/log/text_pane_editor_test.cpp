// What a text pane holds and what the operator's hands do to it, without a window.
#include "log/text_pane_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace station {
namespace {

using Lines = std::vector<std::string>;

Lines LinesOf(const TextPaneEditor& editor) {
  Lines lines;
  for (int line = 0; line < editor.LineCount(); ++line) lines.push_back(editor.Store().Line(line));
  return lines;
}

TEST(TextPaneEditorTest, TextOfAnyPlatformsBreaksBecomesLines) {
  const TextSpan span = SpanOfText("a\r\nb\rc\nd");
  EXPECT_EQ(span.bytes, "abcd");
  // Breaks are offsets into the bytes with the breaks taken out: after a, after b, after c. The
  // pair \r\n counts as one break, otherwise 1 would stand here twice.
  EXPECT_EQ(span.breaks, (std::vector<std::size_t>{1, 2, 3}));
}

TEST(TextPaneEditorTest, ADoubleOrTripleClickSelectsAWordOrALineAndADragExtendsByThem) {
  TextPaneEditor editor({});
  editor.AppendLines({"alpha beta.gamma", "second line", "third"});
  // Column 8 is the t of beta. The word ends at the dot, so gamma stays out.
  editor.SelectUnits({0, 8}, SelectBy::Word, false);
  EXPECT_EQ(editor.SelectedText('\n'), "beta");
  // The selection runs from the start of the word first clicked to the end of the word under the
  // pointer: column 8 of the second line lies in its last word.
  editor.SelectUnits({1, 8}, SelectBy::Word, true);
  EXPECT_EQ(editor.SelectedText('\n'), "beta.gamma\nsecond line");
  editor.SelectUnits({0, 2}, SelectBy::Word, true);  // back over the first word: it stays whole
  EXPECT_EQ(editor.SelectedText('\n'), "alpha beta");
  editor.SelectUnits({1, 3}, SelectBy::Line, false);
  // A line selected as a unit takes its break along, so the copied text ends in a newline.
  EXPECT_EQ(editor.SelectedText('\n'), "second line\n");
  editor.SelectUnits({2, 1}, SelectBy::Line, false);  // the last line has no break
  EXPECT_EQ(editor.SelectedText('\n'), "third");
  EXPECT_FALSE(editor.AllSelected());
  editor.SelectAll();
  EXPECT_TRUE(editor.AllSelected());
  // Left and Right collapse a selection to its edge, unless it is being extended.
  EXPECT_EQ(editor.Left(StepBy::Character, false), (TextPosition{0, 0}));
  // Left and Right only return where the cursor would go. Had the call above moved it to {0, 0},
  // this one would give {0, 1} and not the end of the selection.
  EXPECT_EQ(editor.Right(StepBy::Character, false), (TextPosition{2, 5}));
  // When extending, the step counts from the cursor, which SelectAll left at the end, {2, 5}.
  EXPECT_EQ(editor.Left(StepBy::Character, true), (TextPosition{2, 4}));
}

TEST(TextPaneEditorTest, EditsSayWhetherLinesTookOtherIndicesAndUndoRestoresThem) {
  TextPaneEditor editor({});
  EXPECT_EQ(editor.AppendLines({"alpha", "beta"}), EditResult::Edited);
  editor.MoveCursor({0, 5}, false);
  EXPECT_EQ(editor.InsertText(SpanOfText("!"), EditKind::Typing), EditResult::Edited);
  // The break moves beta from index 1 to 2, hence Renumbered. Typing within a line leaves the
  // indices alone and gives Edited.
  EXPECT_EQ(editor.InsertText(SpanOfText("\n"), EditKind::Other), EditResult::Renumbered);
  EXPECT_EQ(LinesOf(editor), (Lines{"alpha!", "", "beta"}));
  EXPECT_EQ(editor.Undo(), EditResult::Renumbered);
  EXPECT_EQ(editor.Undo(), EditResult::Edited);
  // Only the two inserts can be undone. Appended lines are not part of the history, so alpha and
  // beta remain.
  EXPECT_EQ(editor.Undo(), EditResult::Nothing);
  EXPECT_EQ(LinesOf(editor), (Lines{"alpha", "beta"}));
  // The undo put the cursor back at {0, 5}, the end of alpha, so one word back empties the line.
  EXPECT_EQ(editor.Backspace(StepBy::Word), EditResult::Edited);
  EXPECT_EQ(LinesOf(editor), (Lines{"", "beta"}));

  TextPaneEditor readOnly({.readOnly = true, .maxLines = 0});
  readOnly.AppendLines({"kept"});
  readOnly.SelectAll();
  // Read-only refuses the operator's edits, while AppendLines still adds lines and selecting still
  // works.
  EXPECT_EQ(readOnly.Delete(StepBy::Character), EditResult::Nothing);
  EXPECT_EQ(readOnly.SelectedText('\n'), "kept");
}

TEST(TextPaneEditorTest, PastTheLimitTheNoticeLeadsAndTheCursorAndHistoryMoveUp) {
  TextPaneEditor editor({.readOnly = false, .maxLines = 4});
  editor.AppendLines({"1", "2", "3"});
  editor.MoveCursor({2, 1}, false);
  editor.InsertText(SpanOfText("typed"), EditKind::Typing);
  EXPECT_EQ(editor.AppendLines({"4", "5"}), EditResult::Renumbered);
  // Five lines against a limit of four: the notice takes a line itself, so two must go, not one.
  EXPECT_EQ(LinesOf(editor), (Lines{"(earlier lines removed: 2)", "3typed", "4", "5"}));
  // The cursor stays on its text: 3typed moved from index 2 to 1, and column 6 is still its end.
  EXPECT_EQ(editor.Cursor(), (TextPosition{1, 6}));
  editor.Undo();
  EXPECT_EQ(editor.Store().Line(1), "3");
  editor.Redo();
  editor.AppendLines({"6"});  // the edited line goes, and the history with it
  // The count adds up over all removals, 2 + 1 = 3, and leaves the old notice itself out.
  EXPECT_EQ(LinesOf(editor), (Lines{"(earlier lines removed: 3)", "4", "5", "6"}));
  EXPECT_EQ(editor.Cursor(), (TextPosition{}));
  EXPECT_FALSE(editor.CanUndo());
  EXPECT_FALSE(editor.CanRedo());
}

}  // namespace
}  // namespace station
