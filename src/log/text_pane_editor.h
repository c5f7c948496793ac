// What a large text pane holds and what the operator's hands do to it, without any window: the
// lines, the cursor and the selection, the undo history, and the limit that drops the oldest lines
// (saying so in the first line). Each window's pane draws it and turns its own events into these
// calls; how lines wrap into screen rows is the window's.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "log/line_store.h"
#include "log/text_pane_history.h"

namespace station {

// The first line of a pane that dropped its oldest lines.
std::string EarlierLinesRemovedNotice(std::uint64_t removed);

// Text given to the pane (pasted, typed) as the store takes it: breaks of any platform (CR LF,
// lone CR, lone LF) end lines.
TextSpan SpanOfText(std::string_view text);

// How much a double or triple click, and a drag after it, selects.
enum class SelectBy { Character, Word, Line };

// What a change did: nothing (a read-only pane, nothing to change), changed text, or changed the
// index of some line, so that a line index taken before no longer names its line.
enum class EditResult { Nothing, Edited, Renumbered };

// Whether a step was a word or a character.
enum class StepBy { Character, Word };

class TextPaneEditor {
 public:
  struct Options {
    bool readOnly = false;
    int maxLines = 0;  // 0: no limit
  };
  explicit TextPaneEditor(Options options) : options_(options) {}

  const LineStore& Store() const { return store_; }
  int LineCount() const { return store_.Count(); }
  bool IsReadOnly() const { return options_.readOnly; }
  int MaxLines() const { return options_.maxLines; }

  // The log's side: whole lines at the end (the oldest going past the limit), text added to a
  // line, and clearing, which also ends the history.
  EditResult AppendLines(std::span<const std::string_view> lines);
  EditResult AppendLines(const std::vector<std::string>& lines);
  void AppendToLine(int index, std::string_view text);
  void Clear();

  TextPosition Cursor() const { return cursor_; }
  TextPosition Anchor() const { return anchor_; }
  bool HasSelection() const { return anchor_ != cursor_; }
  TextPosition SelectionStart() const { return std::min(anchor_, cursor_); }
  TextPosition SelectionEnd() const { return std::max(anchor_, cursor_); }
  bool AllSelected() const;
  // The selected bytes, lines joined by `lineBreak`.
  std::string SelectedText(char lineBreak) const;
  void SelectAll();
  // Moves the cursor (clamped); without `select` the anchor follows. Ends a typed step.
  void MoveCursor(TextPosition to, bool select);
  // A drag by characters: the anchor stays.
  void DragTo(TextPosition to) { cursor_ = store_.Clamped(to); }
  // A double click (Word), a triple click (Line), or a drag after one (`extend`): by whole units.
  void SelectUnits(TextPosition at, SelectBy by, bool extend);

  // Where Left and Right take the cursor: a selection collapses to its edge unless it is being
  // extended.
  TextPosition Left(StepBy by, bool select) const;
  TextPosition Right(StepBy by, bool select) const;
  TextPosition WordLeft(TextPosition p) const;
  TextPosition WordRight(TextPosition p) const;

  // Edits, each one step of the history; none in a read-only pane.
  EditResult InsertText(const TextSpan& text, EditKind kind);  // over the selection
  EditResult DeleteSelection();
  EditResult Backspace(StepBy by);  // the selection, else what is before the cursor
  EditResult Delete(StepBy by);     // the selection, else what is after the cursor
  EditResult Replace(TextPosition from, TextPosition to, const TextSpan& text, EditKind kind);
  bool CanUndo() const { return !options_.readOnly && history_.CanUndo(); }
  bool CanRedo() const { return !options_.readOnly && history_.CanRedo(); }
  EditResult Undo();
  EditResult Redo();

 private:
  TextPosition Clamped(TextPosition p) const { return store_.Clamped(p); }
  EditResult Apply(TextPosition from, TextPosition to, const TextSpan& text);
  EditResult ApplyStep(const std::optional<TextEdit>& edit);
  EditResult DropOldestLines();

  Options options_;
  LineStore store_;
  TextPosition cursor_;
  TextPosition anchor_;
  TextPaneHistory history_;
  TextPosition unitFrom_, unitTo_;  // the word or line first selected by a double or triple click
  std::uint64_t removedLines_ = 0;  // since the last clear
  bool noticeShown_ = false;        // line 0 is the notice
};

}  // namespace station
