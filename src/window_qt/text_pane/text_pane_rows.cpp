// The screen rows of wrapped lines, for the keys that move by row: Up, Down, Home and End.
#include <QTextLayout>
#include <algorithm>

#include "window_qt/text_pane/text_pane.h"

namespace station {

namespace {

int RowOf(const QTextLayout& layout, int column) {
  const QTextLine row = layout.lineForTextPosition(column);
  return row.isValid() ? row.lineNumber() : std::max(0, layout.lineCount() - 1);
}

// The last column on a row: a wrapped row ends where the next begins, so the cursor stays on
// this row just before the break.
int RowEndColumn(const QTextLayout& layout, const QTextLine& row) {
  const int end = row.textStart() + row.textLength();
  return row.lineNumber() == layout.lineCount() - 1 ? end : std::max(row.textStart(), end - 1);
}

int ColumnAt(const QTextLayout& layout, int row, qreal x) {
  const QTextLine textLine = layout.lineAt(row);
  if (!textLine.isValid()) return 0;
  return std::min(textLine.xToCursor(x), RowEndColumn(layout, textLine));
}

}  // namespace

qreal TextPane::CursorX(TextPosition p) const {
  if (LineCount() == 0) return 0;
  QTextLayout layout;
  LayOut(layout, p.line);
  return layout.lineAt(RowOf(layout, p.column)).cursorToX(p.column);
}

TextPosition TextPane::RowAbove(TextPosition p, qreal x) const {
  if (LineCount() == 0) return {};
  QTextLayout layout;
  LayOut(layout, p.line);
  const int row = RowOf(layout, p.column);
  if (row > 0) return {p.line, ColumnAt(layout, row - 1, x)};
  if (p.line == 0) return p;  // on the first row Up stays, as in a Windows edit box
  QTextLayout above;
  LayOut(above, p.line - 1);
  return {p.line - 1, ColumnAt(above, std::max(0, above.lineCount() - 1), x)};
}

TextPosition TextPane::RowBelow(TextPosition p, qreal x) const {
  if (LineCount() == 0) return {};
  QTextLayout layout;
  LayOut(layout, p.line);
  const int row = RowOf(layout, p.column);
  if (row + 1 < layout.lineCount()) return {p.line, ColumnAt(layout, row + 1, x)};
  if (p.line + 1 >= LineCount()) return p;
  QTextLayout below;
  LayOut(below, p.line + 1);
  return {p.line + 1, ColumnAt(below, 0, x)};
}

TextPosition TextPane::RowStart(TextPosition p) const {
  if (LineCount() == 0) return {};
  QTextLayout layout;
  LayOut(layout, p.line);
  return {p.line, layout.lineAt(RowOf(layout, p.column)).textStart()};
}

TextPosition TextPane::RowEnd(TextPosition p) const {
  if (LineCount() == 0) return {};
  QTextLayout layout;
  LayOut(layout, p.line);
  const QTextLine row = layout.lineAt(RowOf(layout, p.column));
  return {p.line, row.isValid() ? RowEndColumn(layout, row) : 0};
}

}  // namespace station
