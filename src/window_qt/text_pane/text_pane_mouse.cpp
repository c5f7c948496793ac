// The mouse in a text pane: click, drag (scrolling on past the edge), double and triple click,
// and the context menu.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimer>
#include <algorithm>
#include <limits>

#include "window_qt/text_pane/text_pane.h"

namespace station {

// Selects by the unit in selectBy_, which the caller must set first. With extend the selection
// grows to the unit at the position, otherwise it starts anew there.
void TextPane::SelectUnits(TextPosition at, bool extend) {
  editor_.SelectUnits(at, selectBy_, extend);
  EnsureCursorVisible();
  viewport()->update();
  SelectionChanged();
}

void TextPane::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (event->button() == Qt::MiddleButton) {
    PastePrimary(at);
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  columnX_.reset();
  // Qt reports a third click as an ordinary press, so it is recognised here: soon enough after the
  // double click and close enough to it.
  const bool tripleClick =
      doubleClicked_ &&
      event->timestamp() - doubleClickTime_ <
          static_cast<quint64>(QGuiApplication::styleHints()->mouseDoubleClickInterval()) &&
      (at - doubleClickAt_).manhattanLength() < QApplication::startDragDistance();
  // Cleared once the test above has used it, so a fourth press counts as a plain click again.
  doubleClicked_ = false;
  if (tripleClick) {
    selectBy_ = SelectBy::Line;
    SelectUnits(PositionAt(at), false);
    return;
  }
  selectBy_ = SelectBy::Character;
  MoveCursor(PositionAt(at), event->modifiers() & Qt::ShiftModifier);
}

void TextPane::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  doubleClicked_ = true;
  doubleClickTime_ = event->timestamp();
  doubleClickAt_ = event->position().toPoint();
  // Stays set after the event, so a drag with the button still down extends by whole words.
  selectBy_ = SelectBy::Word;
  SelectUnits(PositionAt(doubleClickAt_), false);
}

void TextPane::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  // Stored before the timer starts, since DragScrollStep works from this point while the mouse
  // rests and sends no more moves.
  dragAt_ = event->position().toPoint();
  // Past the top or bottom edge the pane scrolls on by itself while the button is held.
  const bool outside = dragAt_.y() < 0 || dragAt_.y() >= viewport()->height();
  if (outside && !dragScroll_->isActive()) dragScroll_->start();
  if (!outside) dragScroll_->stop();
  if (selectBy_ == SelectBy::Character) {
    // DragTo does not announce the new selection; mouseReleaseEvent does so once, at the end of
    // the drag.
    editor_.DragTo(PositionAt(dragAt_));
    viewport()->update();
  } else {
    SelectUnits(PositionAt(dragAt_), true);
  }
}

void TextPane::DragScrollStep() {
  // Faster the farther the mouse is past the edge, as in an edit box.
  const int past = dragAt_.y() < 0 ? -dragAt_.y() : dragAt_.y() - viewport()->height() + 1;
  const int lines = 1 + past / (4 * RowHeight());
  QScrollBar* bar = verticalScrollBar();
  // Scrolled before the position is looked up, because PositionAt counts from the new top line.
  // The bar itself stops at either end of its range.
  bar->setValue(bar->value() + (dragAt_.y() < 0 ? -lines : lines));
  // The selection reaches the last row wholly in view, or the first.
  const QPoint inside(dragAt_.x(), std::clamp(dragAt_.y(), 0, LastWholeRowY()));
  if (selectBy_ == SelectBy::Character) {
    editor_.DragTo(PositionAt(inside));
    viewport()->update();
  } else {
    SelectUnits(PositionAt(inside), true);
  }
}

void TextPane::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  dragScroll_->stop();
  SelectionChanged();
}

QMenu* TextPane::CreateContextMenu() {
  auto* menu = new QMenu(this);
  const bool editable = !IsReadOnly();
  // The enabled state is taken once, when the menu is built; the slots check again where it
  // matters, as Cut and Paste do for a read-only pane.
  const auto add = [menu](const QString& text, QKeySequence keys, bool enabled, auto slot) {
    QAction* action = menu->addAction(text, slot);
    action->setShortcut(keys);
    action->setShortcutVisibleInContextMenu(true);
    action->setEnabled(enabled);
    return action;
  };
  add(tr("&Undo"), QKeySequence::Undo, CanUndo(), [this] { Undo(); });
  menu->addSeparator();
  add(tr("Cu&t"), QKeySequence::Cut, editable && HasSelection(), [this] { Cut(); });
  add(tr("&Copy"), QKeySequence::Copy, HasSelection(), [this] { Copy(); });
  add(tr("&Paste"), QKeySequence::Paste, editable && !QApplication::clipboard()->text().isEmpty(),
      [this] { Paste(); });
  add(tr("&Delete"), QKeySequence::Delete, editable && HasSelection(),
      [this] { DeleteSelection(); });
  menu->addSeparator();
  add(tr("Select &All"), QKeySequence::SelectAll, LineCount() > 0 && !editor_.AllSelected(),
      [this] { SelectAll(); });
  return menu;
}

void TextPane::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = CreateContextMenu();
  // popup returns at once, so the menu has to outlive this call; as its owner, this method has it
  // delete itself on closing.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setObjectName(QStringLiteral("TextPaneMenu"));
  // From the keyboard the menu opens at the cursor, wherever the platform would put it.
  menu->popup(event->reason() == QContextMenuEvent::Keyboard
                  ? viewport()->mapToGlobal(CursorPoint())
                  : event->globalPos());
  event->accept();
}

}  // namespace station
