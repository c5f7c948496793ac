// The operator's edits of a text pane: each goes through Replace, which keeps it in the history.
#include <QApplication>
#include <QClipboard>

#include "window_qt/text_codec.h"
#include "window_qt/text_pane/text_pane.h"

namespace station {

void TextPane::InsertText(const QString& text, EditKind kind) {
  if (IsReadOnly()) return;
  // Breaks of any platform: text pasted from elsewhere may carry lone LFs or CRs.
  AfterEdit(editor_.InsertText(SpanOfText(ToWindows1252(text)), kind));
}

void TextPane::DeleteSelection() {
  AfterEdit(editor_.DeleteSelection());
}

void TextPane::AfterEdit(EditResult result) {
  if (result == EditResult::Nothing) return;
  // Lines after the edit moved: a line index taken before no longer names its line.
  if (result == EditResult::Renumbered) Renumbered();
  columnX_.reset();
  UpdateScrollRange();
  EnsureCursorVisible();
  viewport()->update();
  SelectionChanged();
}

void TextPane::Undo() {
  AfterEdit(editor_.Undo());
}

void TextPane::Redo() {
  AfterEdit(editor_.Redo());
}

void TextPane::Cut() {
  if (IsReadOnly() || !HasSelection()) return;
  Copy();
  DeleteSelection();
}

void TextPane::Paste() {
  if (IsReadOnly()) return;
  const QString text = QApplication::clipboard()->text();
  if (!text.isEmpty()) InsertText(text, EditKind::Other);
}

}  // namespace station
