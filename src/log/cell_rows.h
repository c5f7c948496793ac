// The screen rows of a pane drawn in fixed-width character cells (one character a cell): a line
// wraps at the pane's width after a space where a word would cross the edge, and anywhere inside a
// word longer than a row. Positions in lines and columns, places on screen in rows and cells, so
// that what the keys and the mouse do is worked out without a window.
#pragma once

#include <string_view>
#include <vector>

#include "log/line_store.h"

namespace station {

// The rows of one line at `cells` a row.
class CellRows {
 public:
  CellRows(std::string_view line, int cells);

  int Count() const { return static_cast<int>(starts_.size()); }
  int Start(int row) const { return starts_[static_cast<std::size_t>(row)]; }
  // The last column on a row: a wrapped row ends where the next begins, so the cursor stays on
  // this row just before the break.
  int End(int row) const;
  // The row a column is on (at a break, the row that starts there).
  int RowOf(int column) const;
  // The column nearest to `cell` on `row`.
  int ColumnAt(int row, int cell) const;
  int CellOf(int column) const { return column - Start(RowOf(column)); }

 private:
  std::vector<int> starts_;
  int length_;
};

// The rows that lines take and where things stand, for a pane of `cells` cells a row and `rows`
// whole rows in view whose first line is `top`.
class CellView {
 public:
  CellView(const LineStore& store, int cells, int rows)
      : store_(store), cells_(cells < 1 ? 1 : cells), rows_(rows < 1 ? 1 : rows) {}

  int Cells() const { return cells_; }
  int Rows() const { return rows_; }
  CellRows RowsOf(int line) const { return CellRows(store_.Line(line), cells_); }

  // The top line at which the last line ends the view.
  int LastTop() const;
  // The top line that keeps `line` wholly in view, moving as little as it can from `top`.
  int TopShowing(int top, int line) const;
  // The position under screen row `row` (0 the top row, past the end the last line) and `cell`.
  TextPosition PositionAt(int top, int row, int cell) const;
  // The screen row of a position, counted from the top line's first row; -1 above it.
  int ScreenRowOf(int top, TextPosition p) const;

  // Where the keys that move by screen row take the cursor; `cell` is the cell that Up and Down
  // keep across shorter lines.
  TextPosition RowAbove(TextPosition p, int cell) const;
  TextPosition RowBelow(TextPosition p, int cell) const;
  TextPosition RowStart(TextPosition p) const;
  TextPosition RowEnd(TextPosition p) const;
  int CellOf(TextPosition p) const;

 private:
  const LineStore& store_;
  int cells_;
  int rows_;
};

}  // namespace station
