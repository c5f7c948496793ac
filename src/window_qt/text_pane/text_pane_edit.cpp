// The operator's edits of a text pane: each goes through Replace, which keeps it in the history.
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <algorithm>

#include "window_qt/text_codec.h"
#include "window_qt/text_pane/text_pane.h"

namespace station {

namespace {

// Breaks of any platform: text pasted from elsewhere may carry lone LFs or CRs.
TextSpan SpanOf(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QChar('\r'), QChar('\n'));
  TextSpan span;
  const QStringList lines = text.split(QChar('\n'));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (i > 0) span.breaks.push_back(span.bytes.size());
    span.bytes += ToWindows1252(lines[i]);
  }
  return span;
}

}  // namespace

void TextPane::InsertText(const QString& text, EditKind kind) {
  if (options_.readOnly) return;
  Replace(anchor_, cursor_, SpanOf(text), kind);
}

void TextPane::DeleteSelection() {
  if (options_.readOnly || !HasSelection()) return;
  Replace(anchor_, cursor_, {}, EditKind::Other);
}

void TextPane::Replace(TextPosition from, TextPosition to, const TextSpan& text, EditKind kind) {
  if (options_.readOnly) return;
  from = Clamped(from);
  to = Clamped(to);
  if (to < from) std::swap(from, to);
  if (from == to && text.Empty()) return;
  // A huge edit (a whole verbose run deleted) is not copied to be undone: memory stays bounded.
  if (store_.BytesBetween(from, to) + text.Weight() > TextPaneHistory::kMaxWeight) {
    history_.Unrecordable();
  } else {
    history_.Record({from, store_.Span(from, to), text}, kind);
  }
  cursor_ = anchor_ = Apply(from, to, text);
  AfterEdit();
}

TextPosition TextPane::Apply(TextPosition from, TextPosition to, const TextSpan& text) {
  const int linesBefore = LineCount();
  if (from.line == 0) noticeShown_ = false;  // the operator's own text now
  store_.Remove(from, to);
  const TextPosition end = text.Empty() ? Clamped(from) : store_.Insert(from, text);
  // Lines after the edit moved: a line index taken before no longer names its line.
  if (LineCount() != linesBefore) Renumbered();
  return end;
}

void TextPane::AfterEdit() {
  columnX_.reset();
  UpdateScrollRange();
  EnsureCursorVisible();
  viewport()->update();
  SelectionChanged();
}

void TextPane::Undo() {
  if (!options_.readOnly) ApplyStep(history_.TakeUndo());
}

void TextPane::Redo() {
  if (!options_.readOnly) ApplyStep(history_.TakeRedo());
}

void TextPane::ApplyStep(const std::optional<TextEdit>& edit) {
  if (!edit) return;
  cursor_ = anchor_ = Apply(edit->at, EndOf(edit->at, edit->removed), edit->inserted);
  AfterEdit();
}

void TextPane::Cut() {
  if (options_.readOnly || !HasSelection()) return;
  Copy();
  DeleteSelection();
}

void TextPane::Paste() {
  if (options_.readOnly) return;
  const QString text = QApplication::clipboard()->text();
  if (!text.isEmpty()) InsertText(text, EditKind::Other);
}

}  // namespace station
