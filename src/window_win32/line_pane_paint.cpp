// What the detail pane shows: only the rows in view, each line wrapped at the pane's width in
// fixed-width cells, the selection in the system's highlight colours.
#include <algorithm>
#include <string>

#include "window_win32/line_pane.h"
#include "window_win32/wide_text.h"

namespace station::win32 {

namespace {

constexpr int kMargin = 2;

// A lone CR or LF would break the line on screen and a tab take more than its cell: each shows in
// one cell, CR and LF as their control pictures.
std::wstring CellText(std::string_view bytes) {
  std::wstring text = FromWindows1252(bytes);
  for (wchar_t& ch : text) {
    if (ch == L'\n') ch = 0x240A;
    if (ch == L'\r') ch = 0x240D;
    if (ch == L'\t') ch = L' ';
  }
  return text;
}

struct Colours {
  COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
  COLORREF background = GetSysColor(COLOR_WINDOW);
  COLORREF selectedText = GetSysColor(COLOR_HIGHLIGHTTEXT);
  COLORREF selected = GetSysColor(COLOR_HIGHLIGHT);
};

}  // namespace

void LinePane::Paint() {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window_, &paint);
  const HGDIOBJ old = SelectObject(dc, font_);
  const Colours colours;
  const CellView view = View();
  const TextPosition from = editor_.SelectionStart();
  const TextPosition to = editor_.SelectionEnd();
  const bool selection = editor_.HasSelection();
  // Draws `text` from cell `cell` of screen row `y`, selected or not.
  const auto draw = [&](std::wstring_view text, int cell, int y, bool selected) {
    if (text.empty()) return;
    SetTextColor(dc, selected ? colours.selectedText : colours.text);
    SetBkColor(dc, selected ? colours.selected : colours.background);
    ExtTextOutW(dc, kMargin + cell * charWidth_, y, ETO_OPAQUE, nullptr, text.data(),
                static_cast<UINT>(text.size()), nullptr);
  };
  const int bottom = static_cast<int>(paint.rcPaint.bottom);
  int y = 0;
  for (int line = top_; line < LineCount() && y < bottom; ++line) {
    const std::wstring text = CellText(editor_.Store().Line(line));
    const CellRows wrapped = view.RowsOf(line);
    // The selected columns of this line, [begin, end).
    const bool inSelection = selection && from.line <= line && line <= to.line;
    const int begin = inSelection && line == from.line ? from.column : 0;
    const int end = !inSelection ? 0 : line == to.line ? to.column : static_cast<int>(text.size());
    for (int row = 0; row < wrapped.Count() && y < bottom; ++row, y += lineHeight_) {
      if (y + lineHeight_ <= paint.rcPaint.top) continue;
      const int start = wrapped.Start(row);
      const int stop =
          row + 1 < wrapped.Count() ? wrapped.Start(row + 1) : static_cast<int>(text.size());
      // Before, inside and after the selection: at most three runs of cells.
      const int cut1 = std::clamp(begin, start, stop);
      const int cut2 = std::clamp(end, cut1, stop);
      const std::wstring_view all(text);
      draw(all.substr(start, cut1 - start), 0, y, false);
      draw(all.substr(cut1, cut2 - cut1), cut1 - start, y, true);
      draw(all.substr(cut2, stop - cut2), cut2 - start, y, false);
      if (inSelection && line < to.line && row + 1 == wrapped.Count()) {
        draw(L" ", stop - start, y, true);  // the selected line break
      }
    }
  }
  SelectObject(dc, old);
  EndPaint(window_, &paint);
}

}  // namespace station::win32
