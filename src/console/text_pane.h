// A text pane for up to millions of lines: the lines live in a compact store, and only the lines
// in view are laid out and drawn. Long lines wrap at the pane's width for display only; indices
// always count logical lines. The operator scrolls, selects and copies, and types where the pane
// is editable. A pane with a line limit drops its oldest lines beyond it and says so in its
// first line.
#pragma once

#include <QAbstractScrollArea>
#include <QTextOption>
#include <string>
#include <vector>

#include "console/line_store.h"
#include "log/pane.h"

class QTextLayout;

namespace station {

struct TextPosition {
  int line = 0;
  int column = 0;  // characters (one a byte) before the position
  friend auto operator<=>(const TextPosition&, const TextPosition&) = default;
};

// The first line of a pane that dropped its oldest lines.
std::string EarlierLinesRemovedNotice(std::uint64_t removed);

class TextPane final : public QAbstractScrollArea, public Pane {
  Q_OBJECT

 public:
  struct Options {
    bool readOnly = false;
    int maxLines = 0;  // 0: no limit
  };
  explicit TextPane(QWidget* parent, Options options);

  int LineCount() const override { return store_.Count(); }
  std::string Line(int index) const override;

  bool IsReadOnly() const { return options_.readOnly; }
  int MaxLines() const { return options_.maxLines; }
  int TopLine() const;  // the first line in view
  TextPosition Cursor() const { return cursor_; }
  bool HasSelection() const { return anchor_ != cursor_; }
  QString SelectedText() const;
  void SelectAll();
  void Copy() const;

 protected:
  void DoAppendLines(const std::vector<std::string>& lines) override;
  void DoAppendToLine(int index, const std::string& text) override;
  void DoClear() override;

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // Display and geometry (text_pane_view.cpp).
  QString DisplayText(int line) const;
  void LayOut(QTextLayout& layout, int line) const;
  int Rows(int line) const;
  int RowHeight() const;
  int VisibleRows() const;
  int LastTopLine() const;
  void UpdateScrollRange();
  void ScrollToEnd();
  void EnsureCursorVisible();
  TextPosition PositionAt(QPoint point) const;

  // The operator's keys and edits (text_pane_input.cpp).
  bool MoveKey(const QKeyEvent& event);
  bool EditKey(const QKeyEvent& event);
  void MoveCursor(TextPosition to, bool select);
  TextPosition Clamped(TextPosition p) const;
  void InsertText(const QString& text);
  void DeleteSelection();
  void EditedLine(int line);

  // The limit (text_pane.cpp).
  void DropOldestLines();
  void ShiftPositions(int removedFront);

  Options options_;
  LineStore store_;
  QTextOption textOption_;
  TextPosition cursor_;
  TextPosition anchor_;
  std::uint64_t removedLines_ = 0;  // since the last clear
  bool noticeShown_ = false;        // line 0 is the notice
};

}  // namespace station
