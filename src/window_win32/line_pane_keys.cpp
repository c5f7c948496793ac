// The operator's keys in the detail pane: commands, moves by character, word, screen row and page,
// and typing.
#include <limits>

#include "log/windows1252.h"
#include "window_win32/line_pane.h"

namespace station::win32 {

// Returns true only for a key it has carried out, and Handle then stops there.
bool LinePane::CommandKey(WPARAM key, bool control, bool shift) {
  UINT command = 0;
  if (control && !shift) {
    switch (key) {
      case 'A':
        command = kPaneSelectAll;
        break;
      case 'C':
      case VK_INSERT:
        command = kPaneCopy;
        break;
      case 'X':
        command = kPaneCut;
        break;
      case 'V':
        command = kPanePaste;
        break;
      case 'Z':
        command = kPaneUndo;
        break;
      case 'Y':
        command = kPaneRedo;
        break;
      default:
        // Leaves Ctrl with an arrow, Home, End, Backspace or Delete to MoveKey and EditKey.
        return false;
    }
  } else if (control && shift && key == 'Z') {
    command = kPaneRedo;
  } else if (shift && !control && key == VK_INSERT) {
    command = kPanePaste;
  } else if (shift && !control && key == VK_DELETE) {
    command = kPaneCut;
  } else {
    return false;
  }
  Command(command);
  return true;
}

// Leaves the remembered cell alone; MoveKey sets or drops it afterwards.
void LinePane::MoveCursor(TextPosition to, bool select) {
  editor_.MoveCursor(to, select);
  ShowCursor();
  Changed();
}

bool LinePane::MoveKey(WPARAM key, bool control, bool shift) {
  const StepBy by = control ? StepBy::Word : StepBy::Character;
  const CellView view = View();
  const TextPosition at = editor_.Store().Clamped(editor_.Cursor());
  // Up and Down keep the cell the cursor had before it met a shorter line.
  const bool vertical = key == VK_UP || key == VK_DOWN;
  // From cell 40, Down onto a line of 10 cells puts the cursor at that line's end, but 40 is
  // remembered, so the next Down onto a long line returns to cell 40.
  const int cell = columnCell_.value_or(vertical ? view.CellOf(at) : 0);
  TextPosition to = at;
  switch (key) {
    case VK_LEFT:
      to = editor_.Left(by, shift);
      break;
    case VK_RIGHT:
      to = editor_.Right(by, shift);
      break;
    case VK_UP:
      to = view.RowAbove(at, cell);
      break;
    case VK_DOWN:
      to = view.RowBelow(at, cell);
      break;
    case VK_PRIOR:
      // Cursor and view move by the same number of lines, so away from the ends and from wrapped
      // lines the cursor keeps its place on screen.
      to.line -= view.Rows();
      ScrollTo(top_ - view.Rows());
      break;
    case VK_NEXT:
      to.line += view.Rows();
      ScrollTo(top_ + view.Rows());
      break;
    case VK_HOME:
      to = control ? TextPosition{} : view.RowStart(at);
      break;
    case VK_END:
      // The largest column stands for the end of the last line, whatever its length.
      to = control ? TextPosition{LineCount() - 1, std::numeric_limits<int>::max()}
                   : view.RowEnd(at);
      break;
    default:
      return false;
  }
  MoveCursor(to, shift);
  // The cell lasts only through a run of Up and Down; after another move the next run starts from
  // where the cursor then is.
  if (vertical) {
    columnCell_ = cell;
  } else {
    columnCell_.reset();
  }
  return true;
}

bool LinePane::EditKey(WPARAM key, bool control) {
  // In a read-only pane the key is not taken and goes on to the default handling.
  if (editor_.IsReadOnly()) return false;
  const StepBy by = control ? StepBy::Word : StepBy::Character;
  switch (key) {
    case VK_BACK:
      AfterEdit(editor_.Backspace(by));
      return true;
    case VK_DELETE:
      AfterEdit(editor_.Delete(by));
      return true;
    default:
      return false;
  }
}

void LinePane::Typed(wchar_t ch) {
  // Enter arrives as CR and Ctrl+Enter as LF; both insert the single LF that separates lines in
  // the editor's text.
  if (ch == L'\r' || ch == L'\n') {
    AfterEdit(editor_.InsertText(SpanOfText("\n"), EditKind::Other));
    return;
  }
  // Backspace, Ctrl+letters and Ctrl+Backspace come as control characters: their keys act.
  if (ch < L' ' || ch == 0x7F) return;
  // The text is held in Windows-1252, so each typed character goes in as one byte.
  const char byte = Windows1252FromUnicode(static_cast<char32_t>(ch));
  AfterEdit(editor_.InsertText(SpanOfText(std::string_view(&byte, 1)), EditKind::Typing));
}

}  // namespace station::win32
