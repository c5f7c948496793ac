// Screen rows in character cells: where lines wrap, and where the keys and the mouse land.
#include "log/cell_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace station {
namespace {

struct WrapCase {
  const char* line;
  int cells;
  std::vector<int> starts;
};

TEST(CellRowsTest, WrapsAfterASpaceOrInsideAWordLongerThanARow) {
  const WrapCase cases[] = {
      {"", 4, {0}},
      {"abcd", 4, {0}},
      {"abcdefghij", 4, {0, 4, 8}},       // one long word: anywhere
      {"ab cde f", 5, {0, 3}},            // after the space before the word that crosses
      {"abcd efgh", 4, {0, 5}},           // the space at the edge hangs past it
      {"abcd   ", 4, {0}},                // trailing spaces hang on the last row
      {"a bcdefghij", 4, {0, 2, 6, 10}},  // the long word then breaks anywhere
  };
  for (const WrapCase& c : cases) {
    const CellRows rows(c.line, c.cells);
    std::vector<int> starts;
    for (int row = 0; row < rows.Count(); ++row) starts.push_back(rows.Start(row));
    EXPECT_EQ(starts, c.starts) << c.line;
  }
}

TEST(CellRowsTest, AWrappedRowEndsBeforeTheBreakAndABreakBelongsToTheNextRow) {
  const CellRows rows("abcdefghij", 4);
  EXPECT_EQ(rows.End(0), 3);
  EXPECT_EQ(rows.End(2), 10);
  EXPECT_EQ(rows.RowOf(3), 0);
  EXPECT_EQ(rows.RowOf(4), 1);
  EXPECT_EQ(rows.RowOf(10), 2);
  EXPECT_EQ(rows.ColumnAt(1, 2), 6);
  EXPECT_EQ(rows.ColumnAt(1, 9), 7);  // past the row's end: its last column
  EXPECT_EQ(rows.ColumnAt(2, 9), 10);
}

class CellViewTest : public ::testing::Test {
 public:
  CellViewTest() {
    for (const char* line : {"abcdefghij", "", "ab", "abcdefghij", "x"}) store.Append(line);
  }
  LineStore store;
  CellView view{store, 4, 3};  // 4 cells a row, 3 rows in view
};

TEST_F(CellViewTest, UpAndDownGoByRowAndKeepTheCellHomeAndEndStayOnTheRow) {
  const struct {
    TextPosition from;
    int cell;
    TextPosition above, below, start, end;
  } cases[] = {
      {{0, 5}, 1, {0, 1}, {0, 9}, {0, 4}, {0, 7}},
      {{0, 1}, 1, {0, 1}, {0, 5}, {0, 0}, {0, 3}},   // Up on the first row stays
      {{1, 0}, 3, {0, 10}, {2, 2}, {1, 0}, {1, 0}},  // the last row above, a shorter line below
      {{4, 1}, 1, {3, 9}, {4, 1}, {4, 0}, {4, 1}},   // Down on the last row stays
  };
  for (const auto& c : cases) {
    EXPECT_EQ(view.RowAbove(c.from, c.cell), c.above) << c.from.line << ":" << c.from.column;
    EXPECT_EQ(view.RowBelow(c.from, c.cell), c.below) << c.from.line << ":" << c.from.column;
    EXPECT_EQ(view.RowStart(c.from), c.start) << c.from.line << ":" << c.from.column;
    EXPECT_EQ(view.RowEnd(c.from), c.end) << c.from.line << ":" << c.from.column;
  }
}

TEST_F(CellViewTest, PlacesOnScreenAndPositionsMeetBothWays) {
  // Rows from the top line 0: "abcd" "efgh" "ij" "" "ab" ...
  EXPECT_EQ(view.PositionAt(0, 1, 2), (TextPosition{0, 6}));
  EXPECT_EQ(view.PositionAt(0, 3, 2), (TextPosition{1, 0}));
  EXPECT_EQ(view.PositionAt(0, -2, 2), (TextPosition{0, 2}));  // above: the top row
  EXPECT_EQ(view.PositionAt(3, 99, 2), (TextPosition{4, 1}));  // below: the last line
  EXPECT_EQ(view.ScreenRowOf(0, {0, 6}), 1);
  EXPECT_EQ(view.ScreenRowOf(0, {2, 1}), 4);
  EXPECT_EQ(view.ScreenRowOf(1, {0, 6}), -1);
  // Lines 3 and 4 take 4 rows: more than the view, so line 4 alone ends it.
  EXPECT_EQ(view.LastTop(), 4);
  EXPECT_EQ(view.TopShowing(0, 0), 0);
  EXPECT_EQ(view.TopShowing(0, 3), 3);
  EXPECT_EQ(view.TopShowing(4, 2), 2);
}

}  // namespace
}  // namespace station
