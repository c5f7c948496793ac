// What the pane shows: only the lines in view are laid out, each wrapped at the pane's width.
#include <QFocusEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>

#include "window_qt/text_codec.h"
#include "window_qt/text_pane/text_pane.h"

namespace station {

namespace {

constexpr int kMargin = 4;
constexpr int kTabColumns = 8;

// A lone CR or LF would break the line on screen; it is shown as its control picture.
constexpr char16_t kLinefeedPicture = 0x240A;
constexpr char16_t kReturnPicture = 0x240D;

}  // namespace

// Each stored byte becomes exactly one character and each replacement is one for one, so a column
// in the laid-out text is the same column in the store.
QString TextPane::DisplayText(int line) const {
  QString text = FromWindows1252(editor_.Store().Line(line));
  text.replace(QChar('\n'), QChar(kLinefeedPicture));
  text.replace(QChar('\r'), QChar(kReturnPicture));
  return text;
}

int TextPane::RowHeight() const {
  return std::max(1, fontMetrics().lineSpacing());
}

// Wraps one logical line into rows of equal height. Painting, hit testing and scrolling all
// compute with row * RowHeight(), so they agree only as long as the rows are placed this way.
void TextPane::LayOut(QTextLayout& layout, int line) const {
  QTextOption option = textOption_;
  option.setTabStopDistance(kTabColumns * fontMetrics().horizontalAdvance(QChar(' ')));
  layout.setText(DisplayText(line));
  layout.setFont(font());
  layout.setTextOption(option);
  // At least 1, so a pane narrower than its two margins still gets a valid line width.
  const qreal width = std::max(1, viewport()->width() - 2 * kMargin);
  const int rowHeight = RowHeight();
  layout.beginLayout();
  for (int row = 0;; ++row) {
    QTextLine textLine = layout.createLine();
    if (!textLine.isValid()) break;
    textLine.setLineWidth(width);
    textLine.setPosition(QPointF(0, row * rowHeight));
  }
  layout.endLayout();
}

int TextPane::Rows(int line) const {
  QTextLayout layout;
  LayOut(layout, line);
  return std::max(1, layout.lineCount());
}

int TextPane::VisibleRows() const {
  // A viewport 200 high with rows of 16 holds (200 - 8) / 16 = 12 whole rows; a pane too low for
  // one still counts as one.
  return std::max(1, (viewport()->height() - 2 * kMargin) / RowHeight());
}

int TextPane::LastWholeRowY() const {
  return kMargin + VisibleRows() * RowHeight() - 1;
}

// The largest useful scroll value: the first line from which everything to the end fits. With 10
// rows in view and last lines of 5, 4 and 3 rows, the sum from the end runs 3, 7, 12, so the line
// of 4 rows is the top.
int TextPane::LastTopLine() const {
  // Walks back from the end only as far as the view reaches.
  const int available = VisibleRows();
  int rows = 0;
  for (int line = LineCount() - 1; line >= 0; --line) {
    rows += Rows(line);
    // The line that overflowed is left out, unless it is the last one: a last line taller than the
    // view must still be the top.
    if (rows > available) return std::min(line + 1, LineCount() - 1);
  }
  return 0;
}

void TextPane::UpdateScrollRange() {
  QScrollBar* bar = verticalScrollBar();
  bar->setRange(0, LastTopLine());
  bar->setPageStep(VisibleRows());
}

void TextPane::ScrollToEnd() {
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

// Scrolls as little as needed. A cursor line above the view becomes the top line; one below it is
// brought just far enough up to be whole.
void TextPane::EnsureCursorVisible() {
  QScrollBar* bar = verticalScrollBar();
  const TextPosition cursor = Cursor();
  if (cursor.line < bar->value()) {
    bar->setValue(cursor.line);
    return;
  }
  // The top line at which the cursor's line is the last one wholly in view.
  int rows = 0;
  int top = cursor.line;
  for (; top >= 0; --top) {
    rows += Rows(top);
    if (rows > VisibleRows()) break;
  }
  // top is the line that no longer fits, or -1 if all did, so the view starts one further on. The
  // inner limit keeps a cursor line taller than the view at the top, and the outer one never
  // scrolls back up.
  bar->setValue(std::max(bar->value(), std::min(top + 1, cursor.line)));
}

void TextPane::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // Read before the range changes: a new width wraps lines differently and moves the maximum,
  // after which it could not be told whether the view was at the end.
  const bool atEnd = verticalScrollBar()->value() == verticalScrollBar()->maximum();
  UpdateScrollRange();
  if (atEnd) ScrollToEnd();
}

void TextPane::scrollContentsBy(int, int) {
  // Repaints instead of shifting pixels, since a step of the bar is one logical line and may be
  // several rows high.
  viewport()->update();
}

void TextPane::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void TextPane::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

void TextPane::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const QPalette& colours = palette();
  painter.fillRect(viewport()->rect(), colours.base());
  painter.setPen(colours.color(QPalette::Text));
  const TextPosition from = editor_.SelectionStart();
  const TextPosition to = editor_.SelectionEnd();
  const TextPosition cursor = Cursor();
  QTextCharFormat selected;
  selected.setBackground(colours.highlight());
  selected.setForeground(colours.highlightedText());
  const int height = viewport()->height();
  const int rowHeight = RowHeight();
  int y = kMargin;
  // Starts at the top line and stops at the first line below the viewport, so the cost depends on
  // the view and not on the number of lines.
  for (int line = TopLine(); line < LineCount() && y < height; ++line) {
    QTextLayout layout;
    LayOut(layout, line);
    const QPointF at(kMargin, y);
    QList<QTextLayout::FormatRange> selections;
    if (HasSelection() && from.line <= line && line <= to.line) {
      const int begin = line == from.line ? from.column : 0;
      const int end = line == to.line ? to.column : static_cast<int>(layout.text().size());
      selections.append({begin, end - begin, selected});
    }
    layout.draw(&painter, at, selections);
    const int rows = std::max(1, layout.lineCount());
    // The last selected line is left out, as the selection ends before its break; an empty line
    // within the selection becomes visible only through this block.
    if (HasSelection() && from.line <= line && line < to.line) {
      // The selected line break: a character's width after the text.
      const QTextLine last = layout.lineAt(rows - 1);
      painter.fillRect(QRectF(at.x() + last.naturalTextWidth(), y + (rows - 1) * rowHeight,
                              fontMetrics().horizontalAdvance(QChar(' ')), rowHeight),
                       colours.highlight());
    }
    if (hasFocus() && line == cursor.line) layout.drawCursor(&painter, at, cursor.column, 1);
    y += rows * rowHeight;
  }
  // An empty pane has no line to lay out, so the cursor is drawn by hand as a bar one pixel wide.
  if (hasFocus() && LineCount() == 0) {
    painter.fillRect(QRect(kMargin, kMargin, 1, rowHeight), colours.color(QPalette::Text));
  }
}

QPoint TextPane::CursorPoint() const {
  const TextPosition cursor = Cursor();
  const int rowHeight = RowHeight();
  int y = kMargin;
  // Stops at the viewport's bottom, so a cursor far below the view does not lay out every line on
  // the way; the result is then held to the viewport's height.
  for (int line = TopLine(); line < cursor.line && y < viewport()->height(); ++line) {
    y += Rows(line) * rowHeight;
  }
  // A cursor above the view, or an empty pane, gives the bottom of the first row, so a menu still
  // opens inside the pane.
  if (cursor.line < TopLine() || LineCount() == 0) return {kMargin, kMargin + rowHeight};
  QTextLayout layout;
  LayOut(layout, cursor.line);
  const QTextLine row = layout.lineForTextPosition(cursor.column);
  if (!row.isValid()) return {kMargin, y + rowHeight};
  return {kMargin + static_cast<int>(row.cursorToX(cursor.column)),
          std::min(y + (row.lineNumber() + 1) * rowHeight, viewport()->height())};
}

// Walks down from the top line, laying out each line until one reaches the point, so it depends on
// the current scroll value. Points above the text fall on the first row in view, points below it
// on the last line's last row.
TextPosition TextPane::PositionAt(QPoint point) const {
  if (LineCount() == 0) return {};
  const int rowHeight = RowHeight();
  int y = kMargin;
  for (int line = TopLine(); line < LineCount(); ++line) {
    QTextLayout layout;
    LayOut(layout, line);
    const int rows = std::max(1, layout.lineCount());
    if (point.y() < y + rows * rowHeight || line == LineCount() - 1 || y > viewport()->height()) {
      // With rows of 16 and a line of three rows starting at y = 36, a point at y = 60 gives (60 -
      // 36) / 16 = 1, the second row.
      const int row = std::clamp((point.y() - y) / rowHeight, 0, rows - 1);
      const QTextLine textLine = layout.lineAt(row);
      const int column = textLine.isValid() ? textLine.xToCursor(point.x() - kMargin) : 0;
      return Clamped({line, column});
    }
    y += rows * rowHeight;
  }
  // Reached only when the loop did not run at all, with the scroll value past the last line:
  // inside the loop the last line takes any point.
  return Clamped({LineCount() - 1, std::numeric_limits<int>::max()});
}

}  // namespace station
