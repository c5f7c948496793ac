/*
 * Turns window messages and log appends into changes of the editor's text, then brings the scroll
 * bar, the caret and the drawn rows into line with it. Handle receives each message and passes
 * keys, mouse and commands on; edits end in AfterEdit, and scrolling ends in ScrollTo. The first
 * line in view and the flag for following the end are shared by these paths: ScrollTo sets both,
 * and appends and resizing read the flag to decide where the view goes. The window's user data
 * holds this object's address from construction to destruction.
 */
#include "window_win32/line_pane.h"

#include <windowsx.h>

#include <algorithm>

#include "window_win32/control_ids.h"
#include "window_win32/window_owner.h"

namespace station::win32 {

namespace {

constexpr int kMargin = 2;  // left and right of the text

}  // namespace

void LinePane::RegisterClassOnce(HINSTANCE instance) {
  WNDCLASSEXW type{};
  // Succeeds when the class is already registered, so a repeated call changes nothing.
  if (GetClassInfoExW(instance, kLinePaneClass, &type)) return;
  type.cbSize = sizeof(type);
  // Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK. The two redraw styles repaint it
  // all on a change of size, since the lines may wrap differently.
  type.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  type.lpfnWndProc = &ForwardToOwner<LinePane>;
  type.hInstance = instance;
  type.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32513));  // the I-beam
  type.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  type.lpszClassName = kLinePaneClass;
  RegisterClassExW(&type);
}

LinePane::LinePane(HWND window, HFONT font, const std::vector<std::string>& initialLines,
                   int maxLines, MessageClock clock)
    : window_(window),
      font_(font),
      clock_(clock ? std::move(clock) : MessageClock(&GetMessageTime)),
      editor_({.readOnly = false, .maxLines = maxLines}) {
  HDC dc = GetDC(window_);
  const HGDIOBJ old = SelectObject(dc, font_);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(window_, dc);
  // Both cell sizes are divisors later on, so neither may be zero.
  lineHeight_ = std::max<int>(1, metrics.tmHeight + metrics.tmExternalLeading);
  charWidth_ = std::max<int>(1, metrics.tmAveCharWidth);
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // Comes last, because appending already measures the view with the cell size set above.
  AppendLines(initialLines);
}

LinePane::~LinePane() {
  KillTimer(window_, kDragScrollTimer);
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
}

std::string LinePane::Line(int index) const {
  if (index < 0 || index >= LineCount()) return {};
  return editor_.Store().Line(index);
}

void LinePane::DoAppendLines(std::span<const std::string_view> lines) {
  const int expected = LineCount() + static_cast<int>(lines.size());
  const EditResult result = editor_.AppendLines(lines);
  if (result == EditResult::Nothing) return;
  // Past the limit every line moved up: a line index taken before no longer names its line.
  if (result == EditResult::Renumbered) Renumbered();
  // The difference is the number of lines dropped at the top. With a limit of 100, 98 lines held
  // and 5 added, 103 were expected and 100 remain, so a top line of 40 becomes 37 and the same
  // text stays in view.
  top_ = followEnd_ ? View().LastTop() : std::max(0, top_ - (expected - LineCount()));
  UpdateScrollBar();
  Changed();
}

void LinePane::DoAppendToLine(int index, const std::string& text) {
  if (index < 0 || index >= LineCount()) return;
  editor_.AppendToLine(index, text);
  if (followEnd_) top_ = View().LastTop();  // the line may wrap onto another row
  UpdateScrollBar();
  // Each line takes at least one row, so a line further down than this cannot be in view and needs
  // no repaint. The bound includes the row that may be cut off at the bottom.
  if (index >= top_ && index <= top_ + RowsInView()) Changed();
}

void LinePane::DoClear() {
  editor_.Clear();
  top_ = 0;
  followEnd_ = true;
  columnCell_.reset();
  UpdateScrollBar();
  Changed();
}

int LinePane::RowsInView() const {
  RECT area{};
  GetClientRect(window_, &area);
  // A row cut off at the bottom is not counted, and a window too low for one row still counts as
  // one.
  return std::max(1, static_cast<int>(area.bottom - area.top) / lineHeight_);
}

CellView LinePane::View() const {
  RECT area{};
  GetClientRect(window_, &area);
  const int cells = (static_cast<int>(area.right - area.left) - 2 * kMargin) / charWidth_;
  return CellView(editor_.Store(), cells, RowsInView());
}

POINT LinePane::CaretPoint() const {
  const CellView view = View();
  const TextPosition cursor = editor_.Cursor();
  const int row = view.ScreenRowOf(top_, cursor);
  // Two rows above the client area, so the caret keeps existing but is not seen.
  if (row < 0 || row >= view.Rows()) return {kMargin, -2 * lineHeight_};  // out of view
  return {kMargin + view.CellOf(cursor) * charWidth_, row * lineHeight_};
}

TextPosition LinePane::PositionAt(POINT point) const {
  // The nearest boundary between cells; rows count down from the top line's first.
  const int cell = (static_cast<int>(point.x) - kMargin + charWidth_ / 2) / charWidth_;
  const int y = static_cast<int>(point.y);
  // Division rounds toward zero, which would put points just above the window on row 0. With rows
  // 13 high, y from -1 to -13 gives row -1, and -14 gives row -2.
  const int row = y < 0 ? -1 - (-1 - y) / lineHeight_ : y / lineHeight_;
  return View().PositionAt(top_, row, std::max(cell, 0));
}

void LinePane::ScrollTo(int top) {
  const int last = View().LastTop();
  const int clamped = std::clamp(top, 0, last);
  // Scrolled back to the end, the pane follows new lines again.
  followEnd_ = clamped == last;
  // The flag is set before this return, as a call that does not move the view can still find it at
  // the end.
  if (clamped == top_) return;
  top_ = clamped;
  UpdateScrollBar();
  Changed();
}

void LinePane::ShowCursor() {
  // Going through ScrollTo, a cursor move that takes the view off its last position also stops the
  // following of new lines.
  ScrollTo(View().TopShowing(top_, editor_.Cursor().line));
}

void LinePane::UpdateScrollBar() {
  const int page = RowsInView();
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  info.nMin = 0;
  // The scroll bar moves the top line, up to the one that ends the view with the last line.
  info.nMax = View().LastTop() + page - 1;
  // Windows limits the position to nMax - nPage + 1. With a last top line of 90 and a page of 20,
  // nMax is 109 and the position ends at 90.
  info.nPage = static_cast<UINT>(page);
  info.nPos = top_;
  // Drawn only when it looks different: under Wine drawing it took about 5 ms, and a verbose
  // run sets it for every frame, while past a few thousand lines its thumb no longer moves.
  SetScrollInfo(window_, SB_VERT, &info, FALSE);
  SCROLLBARINFO bar{};
  bar.cbSize = sizeof(bar);
  std::optional<std::array<LONG, 7>> shown;
  // Reads back the geometry that the new values give. If this fails, `shown` stays empty and the
  // frame is drawn regardless.
  if (GetScrollBarInfo(window_, OBJID_VSCROLL, &bar)) {
    shown = std::array<LONG, 7>{bar.rcScrollBar.left,
                                bar.rcScrollBar.top,
                                bar.rcScrollBar.right,
                                bar.rcScrollBar.bottom,
                                bar.xyThumbTop,
                                bar.xyThumbBottom,
                                static_cast<LONG>(bar.rgstate[0])};
    if (shown == drawnScrollBar_) return;
  }
  drawnScrollBar_ = shown;
  RedrawWindow(window_, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
}

void LinePane::UpdateCaret() {
  // A thread's windows share one caret, so without the focus this would move the caret of another
  // window.
  if (GetFocus() != window_) return;
  const POINT at = CaretPoint();
  SetCaretPos(at.x, at.y);
}

void LinePane::Changed() {
  InvalidateRect(window_, nullptr, TRUE);
  UpdateCaret();
}

void LinePane::AfterEdit(EditResult result) {
  if (result == EditResult::Nothing) return;
  // Lines after the edit moved: a line index taken before no longer names its line.
  if (result == EditResult::Renumbered) Renumbered();
  columnCell_.reset();
  // ShowCursor does not reach the scroll bar or the repaint when the top line stays the same, so
  // both are also done here.
  UpdateScrollBar();
  ShowCursor();
  Changed();
}

void LinePane::OnScroll(WORD action) {
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_ALL;
  GetScrollInfo(window_, SB_VERT, &info);
  const int page = RowsInView();
  switch (action) {
    case SB_LINEUP:
      ScrollTo(top_ - 1);
      break;
    case SB_LINEDOWN:
      ScrollTo(top_ + 1);
      break;
    case SB_PAGEUP:
      ScrollTo(top_ - page);
      break;
    case SB_PAGEDOWN:
      ScrollTo(top_ + page);
      break;
    case SB_TOP:
      ScrollTo(0);
      break;
    case SB_BOTTOM:
      ScrollTo(View().LastTop());
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      ScrollTo(info.nTrackPos);
      break;
    default:
      break;
  }
}

LRESULT LinePane::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  // The coordinates are signed: in a drag held outside the window they can be negative. They mean
  // something for mouse messages only.
  const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_SIZE:
      // A new width changes the wrapping and with it the last possible top line, so the old one
      // may now be too large.
      top_ = followEnd_ ? View().LastTop() : std::min(top_, View().LastTop());
      UpdateScrollBar();
      Changed();
      return 0;
    case WM_VSCROLL:
      OnScroll(LOWORD(wParam));
      return 0;
    case WM_MOUSEWHEEL: {
      // Fine wheels send parts of a notch, which add up here. Three messages of -50 make -150: one
      // notch of -120 scrolls three lines down, and -30 is left for the next message.
      wheelRest_ += GET_WHEEL_DELTA_WPARAM(wParam);
      const int notches = wheelRest_ / WHEEL_DELTA;
      wheelRest_ -= notches * WHEEL_DELTA;
      ScrollTo(top_ - 3 * notches);
      return 0;
    }
    case WM_KEYDOWN: {
      const bool control = GetKeyState(VK_CONTROL) < 0;
      const bool shift = GetKeyState(VK_SHIFT) < 0;
      // Commands are tried first: EditKey does not look at Shift, so it would take Shift+Delete as
      // a plain delete and nothing would reach the clipboard.
      if (CommandKey(wParam, control, shift) || MoveKey(wParam, control, shift) ||
          EditKey(wParam, control)) {
        return 0;
      }
      break;
    }
    case WM_CHAR:
      Typed(static_cast<wchar_t>(wParam));
      return 0;
    case WM_LBUTTONDOWN:
      ButtonDown(at, (wParam & MK_SHIFT) != 0);
      return 0;
    case WM_LBUTTONDBLCLK:
      DoubleClick(at);
      return 0;
    case WM_MOUSEMOVE:
      if ((wParam & MK_LBUTTON) != 0 && dragging_) MouseMove(at);
      return 0;
    case WM_LBUTTONUP:
      ButtonUp();
      return 0;
    // Sent however the capture ends, also when another window takes it, so a drag cannot go on
    // without its button.
    case WM_CAPTURECHANGED:
      dragging_ = false;
      dragScrolling_ = false;
      KillTimer(window_, kDragScrollTimer);
      return 0;
    case WM_TIMER:
      if (wParam != kDragScrollTimer) break;
      DragScrollStep();
      return 0;
    case WM_CONTEXTMENU:
      OpenMenu(lParam);
      return 0;
    case WM_COMMAND:
      Command(LOWORD(wParam));
      return 0;
    case WM_UNDO:
      Command(kPaneUndo);
      return TRUE;
    case WM_CUT:
      Command(kPaneCut);
      return 0;
    case WM_COPY:
      Command(kPaneCopy);
      return 0;
    case WM_PASTE:
      Command(kPanePaste);
      return 0;
    case WM_CLEAR:
      Command(kPaneDelete);
      return 0;
    case WM_SETFOCUS:
      CreateCaret(window_, nullptr, 1, lineHeight_);
      // A new caret is hidden, so it is placed before it is shown.
      UpdateCaret();
      ShowCaret(window_);
      return 0;
    case WM_KILLFOCUS:
      DestroyCaret();
      return 0;
    case WM_GETDLGCODE: {
      // Enter is the pane's own: it breaks the line rather than pressing a default button.
      const auto* key = reinterpret_cast<const MSG*>(lParam);
      const bool enter = key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_RETURN;
      // Tab is not asked for, so a dialog's message loop can still use it to move the focus.
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (enter ? DLGC_WANTMESSAGE : 0);
    }
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace station::win32
