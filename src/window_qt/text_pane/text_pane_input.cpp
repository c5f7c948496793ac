// The operator's keys in a text pane.
#include <QApplication>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <algorithm>
#include <limits>

#include "window_qt/text_pane/text_pane.h"

namespace station {

// The common end of every cursor key: the editor moves or extends, then the view follows. It
// leaves columnX_ alone, so the caller decides whether the kept column survives.
void TextPane::MoveCursor(TextPosition to, bool select) {
  editor_.MoveCursor(to, select);
  EnsureCursorVisible();
  viewport()->update();
  SelectionChanged();
}

// Works out a target position and leaves the move to MoveCursor. False means the key is not a
// movement key and nothing has changed, so keyPressEvent can offer it to EditKey.
bool TextPane::MoveKey(const QKeyEvent& event) {
  const bool select = event.modifiers() & Qt::ShiftModifier;
  const bool control = event.modifiers() & Qt::ControlModifier;
  constexpr int kEnd = std::numeric_limits<int>::max();
  const StepBy by = control ? StepBy::Word : StepBy::Character;
  const TextPosition at = Clamped(Cursor());
  TextPosition to = at;
  // Up and Down keep the column the cursor had before it met a shorter line.
  const bool vertical = event.key() == Qt::Key_Up || event.key() == Qt::Key_Down;
  // The first Up or Down measures the cursor's x, later ones reuse it. From x = 200 through a line
  // only 50 wide, the cursor sits at 50 there but returns to 200 on the next long line.
  const qreal x = columnX_.value_or(vertical ? CursorX(at) : 0);
  switch (event.key()) {
    case Qt::Key_Left:
      to = editor_.Left(by, select);
      break;
    case Qt::Key_Right:
      to = editor_.Right(by, select);
      break;
    case Qt::Key_Up:
      to = RowAbove(at, x);
      break;
    case Qt::Key_Down:
      to = RowBelow(at, x);
      break;
    case Qt::Key_PageUp:
      // The cursor moves by as many logical lines as there are rows in view, so over wrapped lines
      // it travels further than one screen. The target may lie before the first line or, for Page
      // Down, past the last.
      to.line -= VisibleRows();
      verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
      break;
    case Qt::Key_PageDown:
      to.line += VisibleRows();
      verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
      break;
    case Qt::Key_Home:
      to = control ? TextPosition{} : RowStart(at);
      break;
    case Qt::Key_End:
      to = control ? TextPosition{LineCount() - 1, kEnd} : RowEnd(at);
      break;
    default:
      return false;
  }
  MoveCursor(to, select);
  if (vertical) {
    // Stored after the move, and dropped by any other movement key, so the next Up or Down
    // measures anew.
    columnX_ = x;
  } else {
    columnX_.reset();
  }
  return true;
}

// Return, Backspace and Delete are matched by key, before the text of the event is looked at,
// because they may carry control characters as text. False leaves the key to the base class.
bool TextPane::EditKey(const QKeyEvent& event) {
  if (IsReadOnly()) return false;
  const StepBy by = event.modifiers() & Qt::ControlModifier ? StepBy::Word : StepBy::Character;
  switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      InsertText(QStringLiteral("\n"), EditKind::Other);
      return true;
    case Qt::Key_Backspace:
      AfterEdit(editor_.Backspace(by));
      return true;
    case Qt::Key_Delete:
      AfterEdit(editor_.Delete(by));
      return true;
    default:
      break;
  }
  const QString typed = event.text();
  const bool printable = !typed.isEmpty() && typed.at(0).isPrint() &&
                         !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  if (printable || (typed == QStringLiteral("\t") && event.modifiers() == Qt::NoModifier)) {
    // Marked as Typing, unlike Return and pasted text, so the editor can tell the two kinds of
    // edit apart.
    InsertText(typed, EditKind::Typing);
    return true;
  }
  return false;
}

bool TextPane::HistoryKey(const QKeyEvent& event) {
  // The keypad flag is masked out because the modifiers are compared for equality; any other extra
  // modifier makes the key no history key.
  const auto modifiers = event.modifiers() & ~Qt::KeypadModifier;
  if (event.key() == Qt::Key_Z && modifiers == Qt::ControlModifier) {
    Undo();
  } else if ((event.key() == Qt::Key_Y && modifiers == Qt::ControlModifier) ||
             (event.key() == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier))) {
    Redo();
  } else {
    return false;
  }
  return true;
}

void TextPane::keyPressEvent(QKeyEvent* event) {
  const bool menuKey = event->key() == Qt::Key_Menu ||
                       (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
  if (menuKey) {
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, CursorPoint(),
                           viewport()->mapToGlobal(CursorPoint()));
    contextMenuEvent(&menu);
  } else if (event == QKeySequence::SelectAll) {
    SelectAll();
  } else if (event == QKeySequence::Copy) {
    Copy();
  } else if (event == QKeySequence::Cut) {
    Cut();
  } else if (event == QKeySequence::Paste) {
    Paste();
  } else if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
    event->ignore();  // Tab moves the focus on
    // Returns before the accept at the end, which would undo the ignore and keep the focus here.
    return;
  } else if (!HistoryKey(*event) && !MoveKey(*event) && !EditKey(*event)) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  event->accept();
}

void TextPane::inputMethodEvent(QInputMethodEvent* event) {
  // Only what the input method commits is text; its preview is not shown.
  if (!event->commitString().isEmpty()) InsertText(event->commitString(), EditKind::Typing);
  event->accept();
}

}  // namespace station
