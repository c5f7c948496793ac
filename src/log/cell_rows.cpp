/*
 * Wraps lines into screen rows and converts between text positions and rows and cells. CellRows
 * finds the column at which each row starts, once, when it is built; its other methods look up
 * that list. CellView builds a CellRows for each line it asks about and keeps none, so its answers
 * follow the store's current text. The caller holds the top line and passes it in.
 */
#include "log/cell_rows.h"

#include <algorithm>

namespace station {

// Even an empty line has one row. "hello world" at 8 cells breaks after the space, giving starts 0
// and 6. Each pass moves start on by at least one column, so the loop ends.
CellRows::CellRows(std::string_view line, int cells) : length_(static_cast<int>(line.size())) {
  cells = std::max(cells, 1);
  starts_.push_back(0);
  const auto at = [line](int column) { return line[static_cast<std::size_t>(column)]; };
  for (int start = 0; length_ - start > cells;) {
    int next = start + cells;  // inside a word longer than a row
    if (at(next) == ' ') {
      // Spaces at the edge hang past it: the next row starts with the next word.
      while (next < length_ && at(next) == ' ') ++next;
      // Spaces that run to the end of the line get no row of their own.
      if (next == length_) break;
    } else {
      // Looks back for the last space in the row, to break just after it; with none, next stays at
      // the edge and the word is cut.
      for (int column = start + cells; column > start; --column) {
        if (at(column - 1) == ' ') {
          next = column;
          break;
        }
      }
    }
    starts_.push_back(next);
    start = next;
  }
}

int CellRows::End(int row) const {
  if (row + 1 >= Count()) return length_;
  return std::max(Start(row), Start(row + 1) - 1);
}

// The row before the first start beyond the column: with starts 0 and 6, column 5 is on row 0 and
// column 6 on row 1.
int CellRows::RowOf(int column) const {
  const auto after = std::upper_bound(starts_.begin(), starts_.end(), column);
  return std::max(0, static_cast<int>(after - starts_.begin()) - 1);
}

int CellRows::ColumnAt(int row, int cell) const {
  row = std::clamp(row, 0, Count() - 1);
  return std::min(Start(row) + std::max(cell, 0), End(row));
}

int CellView::LastTop() const {
  // Walks back from the end only as far as the view reaches.
  int rows = 0;
  for (int line = store_.Count() - 1; line >= 0; --line) {
    rows += RowsOf(line).Count();
    // This line no longer fits whole, so the one after it is the top; a last line taller than the
    // view is its own top.
    if (rows > rows_) return std::min(line + 1, store_.Count() - 1);
  }
  return 0;
}

int CellView::TopShowing(int top, int line) const {
  if (line < top) return line;
  int rows = 0;
  int first = line;
  for (; first >= 0; --first) {
    rows += RowsOf(first).Count();
    if (rows > rows_) break;
  }
  // first + 1 is the lowest-numbered top that still fits the line whole. A top already at or past
  // it stays; a line taller than the view becomes the top itself.
  return std::max(top, std::min(first + 1, line));
}

TextPosition CellView::PositionAt(int top, int row, int cell) const {
  if (store_.Empty()) return {};
  int y = 0;
  for (int line = std::max(top, 0); line < store_.Count(); ++line) {
    const CellRows rows = RowsOf(line);
    // The test on y bounds the walk when row is far below the view; ColumnAt then clamps to the
    // last row of the line reached.
    if (row < y + rows.Count() || line == store_.Count() - 1 || y > rows_) {
      return {line, rows.ColumnAt(row - y, cell)};
    }
    y += rows.Count();
  }
  return store_.EndPosition();
}

int CellView::ScreenRowOf(int top, TextPosition p) const {
  if (p.line < top) return -1;
  int y = 0;
  for (int line = top; line < p.line; ++line) {
    y += RowsOf(line).Count();
    if (y > rows_) return y;  // below the view: how far does not matter
  }
  return y + RowsOf(p.line).RowOf(p.column);
}

int CellView::CellOf(TextPosition p) const {
  return store_.Empty() ? 0 : RowsOf(p.line).CellOf(p.column);
}

TextPosition CellView::RowAbove(TextPosition p, int cell) const {
  if (store_.Empty()) return {};
  const CellRows rows = RowsOf(p.line);
  const int row = rows.RowOf(p.column);
  if (row > 0) return {p.line, rows.ColumnAt(row - 1, cell)};
  if (p.line == 0) return p;  // on the first row Up stays, as in a Windows edit box
  const CellRows above = RowsOf(p.line - 1);
  return {p.line - 1, above.ColumnAt(above.Count() - 1, cell)};
}

TextPosition CellView::RowBelow(TextPosition p, int cell) const {
  if (store_.Empty()) return {};
  const CellRows rows = RowsOf(p.line);
  const int row = rows.RowOf(p.column);
  if (row + 1 < rows.Count()) return {p.line, rows.ColumnAt(row + 1, cell)};
  if (p.line + 1 >= store_.Count()) return p;
  return {p.line + 1, RowsOf(p.line + 1).ColumnAt(0, cell)};
}

TextPosition CellView::RowStart(TextPosition p) const {
  if (store_.Empty()) return {};
  const CellRows rows = RowsOf(p.line);
  return {p.line, rows.Start(rows.RowOf(p.column))};
}

TextPosition CellView::RowEnd(TextPosition p) const {
  if (store_.Empty()) return {};
  const CellRows rows = RowsOf(p.line);
  // On a wrapped row this is one column before the next start, so asking again stays on the same
  // row.
  return {p.line, rows.End(rows.RowOf(p.column))};
}

}  // namespace station
