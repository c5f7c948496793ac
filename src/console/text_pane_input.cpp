// The operator's keys, mouse and edits in a text pane.
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <limits>

#include "console/text_codec.h"
#include "console/text_pane.h"

namespace station {

namespace {

// Breaks of any platform: text pasted from elsewhere may carry lone LFs or CRs.
QStringList PastedLines(QString text) {
  // Pairs go first; otherwise "a\r\nb" would turn into two breaks with an empty line between them.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QChar('\r'), QChar('\n'));
  return text.split(QChar('\n'));
}

}  // namespace

// Callers may pass a line of -1 or the largest int as a column and rely on this to bring it into
// the text. A column equal to the line's length is valid: it is the place after the last
// character. With no lines the result is {0, 0}, and the store is not asked for a length.
TextPosition TextPane::Clamped(TextPosition p) const {
  if (LineCount() == 0) return {};
  p.line = std::clamp(p.line, 0, LineCount() - 1);
  p.column = std::clamp(p.column, 0, static_cast<int>(store_.Length(p.line)));
  return p;
}

// The selection is the span between anchor_ and cursor_. Moving the anchor along collapses it;
// leaving the anchor behind extends it.
void TextPane::MoveCursor(TextPosition to, bool select) {
  cursor_ = Clamped(to);
  if (!select) anchor_ = cursor_;
  EnsureCursorVisible();
  viewport()->update();
}

// Works out a rough target and leaves the range check to MoveCursor. The wanted column is not
// remembered: going up from column 40 to a line of 10 characters leaves the cursor at column 10.
// False means the key is no movement, so keyPressEvent can offer it to EditKey.
bool TextPane::MoveKey(const QKeyEvent& event) {
  const bool select = event.modifiers() & Qt::ShiftModifier;
  const bool control = event.modifiers() & Qt::ControlModifier;
  constexpr int kEnd = std::numeric_limits<int>::max();
  TextPosition to = cursor_;
  switch (event.key()) {
    case Qt::Key_Left:
      // At the start of a line this goes to the end of the one before. At {0, 0} it yields line
      // -1, which clamps back to {0, 0}.
      to = to.column > 0 ? TextPosition{to.line, to.column - 1}
                         : TextPosition{to.line - 1, to.line > 0 ? kEnd : 0};
      break;
    case Qt::Key_Right:
      // The next line is taken only at a line's end and when there is one; at the end of the last
      // line, column + 1 clamps back.
      to = to.column < (LineCount() > 0 ? static_cast<int>(store_.Length(to.line)) : 0) ||
                   to.line + 1 >= LineCount()
               ? TextPosition{to.line, to.column + 1}
               : TextPosition{to.line + 1, 0};
      break;
    case Qt::Key_Up:
      to.line -= 1;
      break;
    case Qt::Key_Down:
      to.line += 1;
      break;
    case Qt::Key_PageUp:
      to.line -= VisibleRows();
      verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
      break;
    case Qt::Key_PageDown:
      to.line += VisibleRows();
      verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
      break;
    case Qt::Key_Home:
      to = control ? TextPosition{} : TextPosition{to.line, 0};
      break;
    case Qt::Key_End:
      to = control ? TextPosition{LineCount() - 1, kEnd} : TextPosition{to.line, kEnd};
      break;
    default:
      return false;
  }
  MoveCursor(to, select);
  return true;
}

bool TextPane::EditKey(const QKeyEvent& event) {
  if (options_.readOnly) return false;
  switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      InsertText(QStringLiteral("\n"));
      return true;
    case Qt::Key_Backspace:
      // Without a selection, the character or line break before the cursor is selected first, so
      // that DeleteSelection does all the removing. At {0, 0} the column of -1 clamps to 0,
      // nothing is selected and nothing is deleted.
      if (!HasSelection())
        MoveCursor(Clamped(cursor_).column > 0 || cursor_.line == 0
                       ? TextPosition{cursor_.line, cursor_.column - 1}
                       : TextPosition{cursor_.line - 1, std::numeric_limits<int>::max()},
                   true);
      DeleteSelection();
      return true;
    case Qt::Key_Delete:
      if (LineCount() == 0) return true;
      if (!HasSelection()) {
        const bool atLineEnd = cursor_.column >= static_cast<int>(store_.Length(cursor_.line));
        if (atLineEnd && cursor_.line + 1 >= LineCount()) return true;  // nothing after it
        // At a line's end the selection spans only the break, so deleting it joins the next line
        // to this one.
        MoveCursor(atLineEnd ? TextPosition{cursor_.line + 1, 0}
                             : TextPosition{cursor_.line, cursor_.column + 1},
                   true);
      }
      DeleteSelection();
      return true;
    default:
      break;
  }
  const QString typed = event.text();
  const bool printable = !typed.isEmpty() && typed.at(0).isPrint() &&
                         !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  if (printable || (typed == QStringLiteral("\t") && event.modifiers() == Qt::NoModifier)) {
    InsertText(typed);
    return true;
  }
  return false;
}

void TextPane::keyPressEvent(QKeyEvent* event) {
  // The standard shortcuts are tested before MoveKey and EditKey because they can share keys with
  // them: Shift+Delete is Cut on some platforms.
  if (event == QKeySequence::SelectAll) {
    SelectAll();
  } else if (event == QKeySequence::Copy) {
    Copy();
  } else if (event == QKeySequence::Cut && !options_.readOnly) {
    Copy();
    DeleteSelection();
  } else if (event == QKeySequence::Paste && !options_.readOnly) {
    InsertText(QApplication::clipboard()->text());
  } else if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
    event->ignore();  // Tab moves the focus on
    return;
  } else if (!MoveKey(*event) && !EditKey(*event)) {
    // Unused keys go to the base class, and the return skips the accept below.
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  event->accept();
}

void TextPane::inputMethodEvent(QInputMethodEvent* event) {
  // Only what the input method commits is text; its preview is not shown.
  if (!event->commitString().isEmpty()) InsertText(event->commitString());
  event->accept();
}

void TextPane::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // A plain click collapses the selection at the pointer; with Shift the old anchor stays and the
  // selection reaches to the click.
  MoveCursor(PositionAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void TextPane::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  // Dragging past the top or bottom edge scrolls on, a line at a time.
  const QPoint at = event->position().toPoint();
  QScrollBar* bar = verticalScrollBar();
  if (at.y() < 0) bar->setValue(bar->value() - 1);
  if (at.y() > viewport()->height()) bar->setValue(bar->value() + 1);
  // Only the cursor moves; the anchor stays where the press left it, which makes the drag a
  // selection.
  cursor_ = PositionAt(at);
  viewport()->update();
}

void TextPane::EditedLine(int line) {
  if (line == 0) noticeShown_ = false;  // the operator's own text now
}

void TextPane::DeleteSelection() {
  if (options_.readOnly || !HasSelection()) return;
  // A selection made backwards has its anchor after its cursor, so the two ends are put in text
  // order.
  const TextPosition from = std::min(anchor_, cursor_);
  const TextPosition to = std::max(anchor_, cursor_);
  EditedLine(from.line);
  if (from == TextPosition{} && to == Clamped({LineCount() - 1, std::numeric_limits<int>::max()})) {
    store_.Clear();  // everything: at once, whatever the size
    noticeShown_ = false;
  } else if (from.line == to.line) {
    store_.Erase(from.line, static_cast<std::size_t>(from.column),
                 static_cast<std::size_t>(to.column - from.column));
  } else {
    // The later line is cut first, then the earlier one, then the whole lines between go and the
    // two remainders are joined. With "abc", "de", "fgh" selected from {0, 1} to {2, 2}, this
    // leaves "h" and "a", removes one line and ends with "ah".
    store_.Erase(to.line, 0, static_cast<std::size_t>(to.column));
    store_.Erase(from.line, static_cast<std::size_t>(from.column), std::string::npos);
    store_.RemoveLines(from.line + 1, to.line - from.line - 1);
    store_.JoinWithNext(from.line);
  }
  // Both ends collapse to the start of the removed span, since the old end may lie beyond the
  // remaining text.
  cursor_ = anchor_ = Clamped(from);
  UpdateScrollRange();
  EnsureCursorVisible();
  viewport()->update();
}

// Typed characters, Enter, pastes and input method commits all come through here, and each
// replaces the selection.
void TextPane::InsertText(const QString& text) {
  if (options_.readOnly) return;
  DeleteSelection();
  // An empty pane has no line to insert into, and deleting everything may just have emptied it.
  if (LineCount() == 0) store_.Append({});
  EditedLine(cursor_.line);
  const QStringList lines = PastedLines(text);
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (i > 0) {
      // Splitting carries the text after the cursor down to the new line, so it ends up behind the
      // last inserted piece. Inserting "x\ny" at column 1 of "ab" gives "ax" and "yb", with the
      // cursor at {1, 1}.
      store_.Split(cursor_.line, static_cast<std::size_t>(cursor_.column));
      cursor_ = TextPosition{cursor_.line + 1, 0};
    }
    const std::string bytes = ToWindows1252(lines[i]);
    store_.Insert(cursor_.line, static_cast<std::size_t>(cursor_.column), bytes);
    // Columns count bytes of the encoded text, so the cursor advances by the encoded size.
    cursor_.column += static_cast<int>(bytes.size());
  }
  anchor_ = cursor_;
  UpdateScrollRange();
  EnsureCursorVisible();
  viewport()->update();
}

}  // namespace station
