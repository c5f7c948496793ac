/*
 * Applies log appends and operator edits to one line store, keeping cursor, anchor, selected unit
 * and undo steps in line with it. New edits end in Replace, which orders the range, records it and
 * hands it to Apply; Undo and Redo go to Apply directly and so record nothing new. Log appends
 * stay out of the history, but when the limit drops lines, the stored positions and the history's
 * steps move up by the same count.
 */
#include "log/text_pane_editor.h"

#include <algorithm>
#include <limits>

#include "log/text_pane_words.h"

namespace station {

namespace {

// Stands for the end of a line without looking up its length; it has to pass through Clamped
// before it serves as a column.
constexpr int kLineEnd = std::numeric_limits<int>::max();

}  // namespace

std::string EarlierLinesRemovedNotice(std::uint64_t removed) {
  std::string notice = "(earlier lines removed: ";
  notice += std::to_string(removed);
  notice += ')';
  return notice;
}

// A break is stored as the count of bytes before it: ab CR LF c LF gives the bytes abc and the
// breaks 2 and 3.
TextSpan SpanOfText(std::string_view text) {
  TextSpan span;
  span.bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      span.bytes.push_back(c);
      continue;
    }
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    span.breaks.push_back(span.bytes.size());
  }
  return span;
}

// The limit is applied once, after the whole batch is in, so a batch brings at most one
// renumbering.
EditResult TextPaneEditor::AppendLines(std::span<const std::string_view> lines) {
  for (const std::string_view line : lines) store_.Append(line);
  return lines.empty() ? EditResult::Nothing : DropOldestLines();
}

EditResult TextPaneEditor::AppendLines(const std::vector<std::string>& lines) {
  const std::vector<std::string_view> views(lines.begin(), lines.end());
  return AppendLines(views);
}

void TextPaneEditor::AppendToLine(int index, std::string_view text) {
  if (index < 0 || index >= LineCount()) return;
  store_.Insert(index, store_.Length(index), text);
}

void TextPaneEditor::Clear() {
  store_.Clear();
  removedLines_ = 0;
  noticeShown_ = false;
  cursor_ = anchor_ = unitFrom_ = unitTo_ = TextPosition{};
  history_.Forget();
}

EditResult TextPaneEditor::DropOldestLines() {
  if (options_.maxLines <= 0 || LineCount() <= options_.maxLines) return EditResult::Edited;
  const int before = LineCount();
  // The notice takes one line of the limit; an earlier notice is replaced, not counted.
  if (noticeShown_) store_.RemoveFront(1);
  const int excess = LineCount() - (options_.maxLines - 1);
  store_.RemoveFront(excess);
  removedLines_ += static_cast<std::uint64_t>(excess);
  store_.Prepend(EarlierLinesRemovedNotice(removedLines_));
  noticeShown_ = true;
  // The net shift, notice included. With a limit of 100 and 103 lines without a notice, 4 lines go
  // and the notice comes in, so the lines left move up by 3.
  const int removedFront = before - LineCount();
  for (TextPosition* p : {&cursor_, &anchor_, &unitFrom_, &unitTo_}) {
    // Index 0 now holds the notice, so a position that lands there has lost its line too.
    p->line -= removedFront;
    if (p->line < 1) *p = TextPosition{};  // its line is gone
  }
  history_.LinesRemovedFromFront(removedFront);
  return EditResult::Renumbered;
}

bool TextPaneEditor::AllSelected() const {
  return SelectionStart() == TextPosition{} && SelectionEnd() == store_.EndPosition();
}

std::string TextPaneEditor::SelectedText(char lineBreak) const {
  std::string text;
  if (!HasSelection()) return text;
  const TextPosition from = SelectionStart();
  const TextPosition to = SelectionEnd();
  store_.AppendText(text, from.line, static_cast<std::size_t>(from.column), to.line,
                    static_cast<std::size_t>(to.column), lineBreak);
  return text;
}

void TextPaneEditor::SelectAll() {
  anchor_ = TextPosition{};
  cursor_ = store_.EndPosition();
  history_.CloseStep();
}

void TextPaneEditor::MoveCursor(TextPosition to, bool select) {
  cursor_ = Clamped(to);
  if (!select) anchor_ = cursor_;
  history_.CloseStep();
}

void TextPaneEditor::SelectUnits(TextPosition at, SelectBy by, bool extend) {
  at = Clamped(at);
  TextPosition from = at;
  TextPosition to = at;
  if (by == SelectBy::Word && LineCount() > 0) {
    const auto [first, last] = WordAround(store_.Line(at.line), at.column);
    from = {at.line, first};
    to = {at.line, last};
  } else if (by == SelectBy::Line && LineCount() > 0) {
    // The whole line with its break, as a triple click in an edit box takes it.
    from = {at.line, 0};
    to = at.line + 1 < LineCount() ? TextPosition{at.line + 1, 0} : Clamped({at.line, kLineEnd});
  }
  if (!extend) {
    unitFrom_ = from;
    unitTo_ = to;
  }
  // A drag after a double or triple click extends by whole words or lines.
  if (from < unitFrom_) {
    // A drag to before the first unit anchors at that unit's far end, which keeps it selected:
    // with the word at 4 to 7 taken first, a drag onto the word at 0 to 3 selects 0 to 7.
    anchor_ = unitTo_;
    cursor_ = from;
  } else {
    anchor_ = unitFrom_;
    cursor_ = std::max(to, unitTo_);
  }
}

// From column 0 the step stops at the end of the line above, not at its last word.
TextPosition TextPaneEditor::WordLeft(TextPosition p) const {
  p = Clamped(p);
  if (p.column == 0) return p.line > 0 ? Clamped({p.line - 1, kLineEnd}) : p;
  return {p.line, PreviousWordStart(store_.Line(p.line), p.column)};
}

TextPosition TextPaneEditor::WordRight(TextPosition p) const {
  p = Clamped(p);
  if (LineCount() == 0) return p;
  if (p.column == static_cast<int>(store_.Length(p.line))) {
    return p.line + 1 < LineCount() ? TextPosition{p.line + 1, 0} : p;
  }
  return {p.line, NextWordStart(store_.Line(p.line), p.column)};
}

TextPosition TextPaneEditor::Left(StepBy by, bool select) const {
  const TextPosition at = Clamped(cursor_);
  // Decided before the selection is looked at, so a word step starts from the cursor and does not
  // collapse to an edge.
  if (by == StepBy::Word) return WordLeft(at);
  if (!select && HasSelection()) return SelectionStart();  // a selection collapses to its start
  if (at.column > 0) return {at.line, at.column - 1};
  return Clamped({at.line - 1, at.line > 0 ? kLineEnd : 0});
}

TextPosition TextPaneEditor::Right(StepBy by, bool select) const {
  const TextPosition at = Clamped(cursor_);
  if (by == StepBy::Word) return WordRight(at);
  if (!select && HasSelection()) return SelectionEnd();
  const int length = LineCount() > 0 ? static_cast<int>(store_.Length(at.line)) : 0;
  if (at.column < length || at.line + 1 >= LineCount()) return Clamped({at.line, at.column + 1});
  return {at.line + 1, 0};
}

EditResult TextPaneEditor::InsertText(const TextSpan& text, EditKind kind) {
  return Replace(anchor_, cursor_, text, kind);
}

EditResult TextPaneEditor::DeleteSelection() {
  if (!HasSelection()) return EditResult::Nothing;
  return Replace(anchor_, cursor_, {}, EditKind::Other);
}

EditResult TextPaneEditor::Backspace(StepBy by) {
  if (HasSelection()) return DeleteSelection();
  const TextPosition at = Clamped(cursor_);
  // At the very start this gives column -1, and after a step to the line above the column is
  // kLineEnd; Replace clamps both, and an empty range then changes nothing.
  const TextPosition from = by == StepBy::Word              ? WordLeft(at)
                            : at.column > 0 || at.line == 0 ? TextPosition{at.line, at.column - 1}
                                                            : TextPosition{at.line - 1, kLineEnd};
  return Replace(from, at, {}, EditKind::Other);
}

EditResult TextPaneEditor::Delete(StepBy by) {
  if (HasSelection()) return DeleteSelection();
  const TextPosition at = Clamped(cursor_);
  const bool atLineEnd = LineCount() == 0 || at.column >= static_cast<int>(store_.Length(at.line));
  const TextPosition to = by == StepBy::Word ? WordRight(at)
                          : atLineEnd
                              ? (at.line + 1 < LineCount() ? TextPosition{at.line + 1, 0} : at)
                              : TextPosition{at.line, at.column + 1};
  return Replace(at, to, {}, EditKind::Other);
}

EditResult TextPaneEditor::Replace(TextPosition from, TextPosition to, const TextSpan& text,
                                   EditKind kind) {
  if (options_.readOnly) return EditResult::Nothing;
  from = Clamped(from);
  to = Clamped(to);
  if (to < from) std::swap(from, to);
  if (from == to && text.Empty()) return EditResult::Nothing;
  // A huge edit (a whole verbose run deleted) is not copied to be undone: memory stays bounded.
  if (store_.BytesBetween(from, to) + text.Weight() > TextPaneHistory::kMaxWeight) {
    history_.Unrecordable();
  } else {
    // Recorded before Apply runs, since the removed text can only be read while the store still
    // holds it.
    history_.Record({from, store_.Span(from, to), text}, kind);
  }
  return Apply(from, to, text);
}

EditResult TextPaneEditor::Apply(TextPosition from, TextPosition to, const TextSpan& text) {
  const int linesBefore = LineCount();
  if (from.line == 0) noticeShown_ = false;  // the operator's own text now
  store_.Remove(from, to);
  cursor_ = anchor_ = text.Empty() ? Clamped(from) : store_.Insert(from, text);
  // Two lines replaced by two leave the later indexes as they were; only a changed count shifts
  // them.
  return LineCount() != linesBefore ? EditResult::Renumbered : EditResult::Edited;
}

EditResult TextPaneEditor::Undo() {
  // The read-only test comes first because TakeUndo already moves the step over to the redo side.
  return options_.readOnly ? EditResult::Nothing : ApplyStep(history_.TakeUndo());
}

EditResult TextPaneEditor::Redo() {
  return options_.readOnly ? EditResult::Nothing : ApplyStep(history_.TakeRedo());
}

EditResult TextPaneEditor::ApplyStep(const std::optional<TextEdit>& edit) {
  if (!edit) return EditResult::Nothing;
  // The step comes with its sides already set for this direction. Undoing abc typed at column 5
  // has abc as removed, so columns 5 to 8 go and nothing is put in.
  return Apply(edit->at, EndOf(edit->at, edit->removed), edit->inserted);
}

}  // namespace station
