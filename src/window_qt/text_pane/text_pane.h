// A text pane for up to millions of lines: the lines live in a compact store, and only the lines
// in view are laid out and drawn. Long lines wrap at the pane's width for display only; indices
// always count logical lines. The operator scrolls, selects and copies, and types where the pane
// is editable. A pane with a line limit drops its oldest lines beyond it and says so in its
// first line.
#pragma once

#include <QAbstractScrollArea>
#include <QPointer>
#include <QTextOption>
#include <optional>
#include <string>
#include <vector>

#include "log/pane.h"
#include "log/text_pane_editor.h"

class QMenu;
class QMimeData;
class QTextLayout;
class QTimer;

namespace station {

class TextPane final : public QAbstractScrollArea, public Pane {
  Q_OBJECT

 public:
  struct Options {
    bool readOnly = false;
    int maxLines = 0;  // 0: no limit
  };
  explicit TextPane(QWidget* parent, Options options);

  int LineCount() const override { return editor_.LineCount(); }
  std::string Line(int index) const override;

  bool IsReadOnly() const { return editor_.IsReadOnly(); }
  int MaxLines() const { return editor_.MaxLines(); }
  int TopLine() const;  // the first line in view
  TextPosition Cursor() const { return editor_.Cursor(); }
  bool HasSelection() const { return editor_.HasSelection(); }
  QString SelectedText() const;
  void SelectAll();
  void Copy() const;
  void Cut();
  void Paste();
  void DeleteSelection();
  bool CanUndo() const { return editor_.CanUndo(); }
  bool CanRedo() const { return editor_.CanRedo(); }
  void Undo();
  void Redo();
  // The menu of a right click or the Menu key, its items enabled as they apply now; the caller
  // owns it.
  QMenu* CreateContextMenu();

 protected:
  void DoAppendLines(std::span<const std::string_view> lines) override;
  void DoAppendToLine(int index, const std::string& text) override;
  void DoClear() override;

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // Display and geometry (text_pane_view.cpp).
  QString DisplayText(int line) const;
  void LayOut(QTextLayout& layout, int line) const;
  int Rows(int line) const;
  int RowHeight() const;
  int VisibleRows() const;
  int LastWholeRowY() const;  // the lowest point of the last row wholly in view
  int LastTopLine() const;
  void UpdateScrollRange();
  void ScrollToEnd();
  void EnsureCursorVisible();
  TextPosition PositionAt(QPoint point) const;
  QPoint CursorPoint() const;  // the bottom left of the cursor, in the viewport

  // Screen rows of wrapped lines (text_pane_rows.cpp).
  qreal CursorX(TextPosition p) const;
  TextPosition RowAbove(TextPosition p, qreal x) const;
  TextPosition RowBelow(TextPosition p, qreal x) const;
  TextPosition RowStart(TextPosition p) const;
  TextPosition RowEnd(TextPosition p) const;

  // The operator's keys (text_pane_input.cpp).
  bool MoveKey(const QKeyEvent& event);
  bool EditKey(const QKeyEvent& event);
  bool HistoryKey(const QKeyEvent& event);
  void MoveCursor(TextPosition to, bool select);
  TextPosition Clamped(TextPosition p) const { return editor_.Store().Clamped(p); }

  // Edits, each one step of the history (text_pane_edit.cpp).
  void InsertText(const QString& text, EditKind kind);
  void AfterEdit(EditResult result);

  // The mouse (text_pane_mouse.cpp).
  void SelectUnits(TextPosition at, bool extend);
  void DragScrollStep();

  // The X11 primary selection (text_pane_primary.cpp).
  void SelectionChanged();
  void PastePrimary(QPoint at);

  TextPaneEditor editor_;
  QTextOption textOption_;
  std::optional<qreal> columnX_;  // where Up and Down keep the cursor, across shorter lines
  SelectBy selectBy_ = SelectBy::Character;
  quint64 doubleClickTime_ = 0;
  QPoint doubleClickAt_;
  bool doubleClicked_ = false;
  QTimer* dragScroll_ = nullptr;  // scrolls on while a drag is held past the edge
  QPoint dragAt_;
  QPointer<QMimeData> primary_;  // what this pane offers as the primary selection
};

}  // namespace station
