#include "window_win32/line_pane.h"

#include <algorithm>

#include "window_win32/control_ids.h"
#include "window_win32/wide_text.h"
#include "window_win32/window_owner.h"

namespace station::win32 {

void LinePane::RegisterClassOnce(HINSTANCE instance) {
  WNDCLASSEXW type{};
  if (GetClassInfoExW(instance, kLinePaneClass, &type)) return;
  type.cbSize = sizeof(type);
  type.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  type.lpfnWndProc = &ForwardToOwner<LinePane>;
  type.hInstance = instance;
  type.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32513));  // the I-beam
  type.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  type.lpszClassName = kLinePaneClass;
  RegisterClassExW(&type);
}

LinePane::LinePane(HWND window, HFONT font, const std::vector<std::string>& initialLines,
                   int maxLines)
    : window_(window), font_(font), maxLines_(maxLines) {
  HDC dc = GetDC(window_);
  const HGDIOBJ old = SelectObject(dc, font_);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(window_, dc);
  lineHeight_ = std::max<int>(1, metrics.tmHeight + metrics.tmExternalLeading);
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  DoAppendLines(initialLines);
}

LinePane::~LinePane() {
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
}

std::string LinePane::Line(int index) const {
  if (index < 0 || index >= LineCount()) return {};
  return store_.Line(index);
}

void LinePane::DoAppendLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) store_.Append(line);
  if (store_.Count() > maxLines_) {
    const int dropped = store_.Count() - maxLines_;
    store_.RemoveFront(dropped);
    top_ = std::max(0, top_ - dropped);
    // The lines left took other indices: a mark taken before must not land on another line.
    Renumbered();
  }
  if (followEnd_) top_ = LastTop();
  UpdateScrollBar();
  InvalidateRect(window_, nullptr, TRUE);
}

void LinePane::DoAppendToLine(int index, const std::string& text) {
  if (index < 0 || index >= LineCount()) return;
  store_.Insert(index, store_.Length(index), text);
  if (index >= top_ && index < top_ + RowsInView() + 1) InvalidateRect(window_, nullptr, TRUE);
}

void LinePane::DoClear() {
  store_.Clear();
  top_ = 0;
  followEnd_ = true;
  UpdateScrollBar();
  InvalidateRect(window_, nullptr, TRUE);
}

int LinePane::RowsInView() const {
  RECT area{};
  GetClientRect(window_, &area);
  return std::max(1, static_cast<int>(area.bottom - area.top) / lineHeight_);
}

int LinePane::LastTop() const {
  return std::max(0, LineCount() - RowsInView());
}

void LinePane::ScrollTo(int top) {
  const int clamped = std::clamp(top, 0, LastTop());
  // Scrolled back to the end, the pane follows new lines again.
  followEnd_ = clamped == LastTop();
  if (clamped == top_) return;
  top_ = clamped;
  UpdateScrollBar();
  InvalidateRect(window_, nullptr, TRUE);
}

void LinePane::UpdateScrollBar() {
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  info.nMin = 0;
  info.nMax = std::max(0, LineCount() - 1);
  info.nPage = static_cast<UINT>(RowsInView());
  info.nPos = top_;
  SetScrollInfo(window_, SB_VERT, &info, TRUE);
}

void LinePane::Paint() {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window_, &paint);
  const HGDIOBJ old = SelectObject(dc, font_);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  // Only the lines that the damaged rows show are read from the store.
  const int first = top_ + static_cast<int>(paint.rcPaint.top) / lineHeight_;
  const int last =
      std::min(LineCount(), top_ + static_cast<int>(paint.rcPaint.bottom) / lineHeight_ + 1);
  for (int line = first; line < last; ++line) {
    const std::wstring text = FromWindows1252(store_.Line(line));
    TextOutW(dc, 2, (line - top_) * lineHeight_, text.c_str(), static_cast<int>(text.size()));
  }
  SelectObject(dc, old);
  EndPaint(window_, &paint);
}

LRESULT LinePane::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_SIZE:
      if (followEnd_) top_ = LastTop();
      top_ = std::min(top_, LastTop());
      UpdateScrollBar();
      return 0;
    case WM_VSCROLL: {
      SCROLLINFO info{};
      info.cbSize = sizeof(info);
      info.fMask = SIF_ALL;
      GetScrollInfo(window_, SB_VERT, &info);
      const int page = RowsInView();
      switch (LOWORD(wParam)) {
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
          ScrollTo(LastTop());
          break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
          ScrollTo(info.nTrackPos);
          break;
        default:
          break;
      }
      return 0;
    }
    case WM_MOUSEWHEEL: {
      wheelRest_ += GET_WHEEL_DELTA_WPARAM(wParam);
      const int notches = wheelRest_ / WHEEL_DELTA;
      wheelRest_ -= notches * WHEEL_DELTA;
      ScrollTo(top_ - 3 * notches);
      return 0;
    }
    case WM_KEYDOWN: {
      const int page = RowsInView();
      switch (wParam) {
        case VK_UP:
          ScrollTo(top_ - 1);
          return 0;
        case VK_DOWN:
          ScrollTo(top_ + 1);
          return 0;
        case VK_PRIOR:
          ScrollTo(top_ - page);
          return 0;
        case VK_NEXT:
          ScrollTo(top_ + page);
          return 0;
        case VK_HOME:
          ScrollTo(0);
          return 0;
        case VK_END:
          ScrollTo(LastTop());
          return 0;
        default:
          break;
      }
      break;
    }
    case WM_LBUTTONDOWN:
      SetFocus(window_);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace station::win32
