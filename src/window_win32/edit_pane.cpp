/*
 * Holds the same text twice, in the control and as logged lines, with each line's start offset in
 * the control to tie the two together. Appending records the offsets before it inserts the text,
 * and adding to an earlier line shifts the offsets of the lines after it. Scrolling uses the
 * offsets to turn a logical line into a wrapped row, and it ends the following of new lines that a
 * clear starts again.
 */
#include "window_win32/edit_pane.h"

#include <algorithm>

#include "window_win32/wide_text.h"

namespace station::win32 {

namespace {

// A lone CR or LF inside a logged line would break the control's line; it is shown as its control
// picture instead, so that the control's lines still match ours.
std::wstring Shown(std::string_view line) {
  std::wstring text = FromWindows1252(line);
  std::replace(text.begin(), text.end(), L'\n', L'\x240A');
  std::replace(text.begin(), text.end(), L'\r', L'\x240D');
  return text;
}

// The selection is empty, so the replacement only inserts; FALSE keeps it out of the control's
// undo buffer.
void ReplaceAt(HWND edit, LRESULT at, const std::wstring& text) {
  SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(at), at);
  SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

}  // namespace

EditPane::EditPane(HWND edit) : edit_(edit) {
  // The default limit is 32K characters; a verbose run writes far more.
  SendMessageW(edit_, EM_SETLIMITTEXT, 0, 0);
}

std::string EditPane::Line(int index) const {
  if (index < 0 || index >= LineCount()) return {};
  return lines_[static_cast<std::size_t>(index)];
}

// Does not check the index: callers do so first.
LRESULT EditPane::StartOf(int index) const {
  return starts_[static_cast<std::size_t>(index)];
}

void EditPane::DoAppendLines(std::span<const std::string_view> lines) {
  if (lines.empty()) return;
  LRESULT end = GetWindowTextLengthW(edit_);
  std::wstring text;
  for (const std::string_view line : lines) {
    // The break goes before a line, so the text never ends in one. With "ab" held, adding "c" and
    // "d" inserts CR LF c CR LF d, and the new lines start at 4 and 7.
    if (!lines_.empty() || !text.empty()) text += L"\r\n";
    starts_.push_back(end + static_cast<LRESULT>(text.size()));
    text += Shown(line);
    lines_.emplace_back(line);
  }
  ReplaceAt(edit_, end, text);
  if (followEnd_) ShowLastLine();
}

void EditPane::DoAppendToLine(int index, const std::string& text) {
  if (index < 0 || index >= LineCount()) return;
  std::string& line = lines_[static_cast<std::size_t>(index)];
  const std::wstring added = Shown(text);
  // The byte count serves as a character count because Windows-1252 gives one UTF-16 unit for each
  // byte, and a control picture replaces just one.
  const LRESULT at = StartOf(index) + static_cast<LRESULT>(line.size());
  ReplaceAt(edit_, at, added);
  line += text;
  for (std::size_t i = static_cast<std::size_t>(index) + 1; i < starts_.size(); ++i) {
    starts_[i] += static_cast<LRESULT>(added.size());
  }
}

void EditPane::DoClear() {
  SetWindowTextW(edit_, L"");
  lines_.clear();
  starts_.clear();
  followEnd_ = true;
}

void EditPane::ShowLines(int top, std::optional<int> shown) {
  if (top < 0 || top >= LineCount()) return;
  // The control scrolls by wrapped rows: a logical line's first row is that of its first character.
  const auto rowOf = [this](int line) {
    return SendMessageW(edit_, EM_LINEFROMCHAR, static_cast<WPARAM>(StartOf(line)), 0);
  };
  LRESULT row = rowOf(top);
  if (shown && *shown > top && *shown < LineCount()) {
    RECT area{};
    SendMessageW(edit_, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
    HDC dc = GetDC(edit_);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(edit_, WM_GETFONT, 0, 0));
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(edit_, dc);
    const LRESULT rowsInView =
        std::max<LRESULT>(1, (area.bottom - area.top) / std::max<LONG>(1, metrics.tmHeight));
    const LRESULT lastRow = *shown + 1 < LineCount() ? rowOf(*shown + 1) - 1 : rowOf(*shown);
    // With `shown` ending on row 30 and 10 rows in view, the first row must be at least 21, even
    // if `top` starts on row 5.
    row = std::max(row, lastRow - rowsInView + 1);
  }
  followEnd_ = false;
  const LRESULT first = SendMessageW(edit_, EM_GETFIRSTVISIBLELINE, 0, 0);
  // The message takes a distance, not a target row.
  SendMessageW(edit_, EM_LINESCROLL, 0, row - first);
}

void EditPane::ShowLastLine() {
  SendMessageW(edit_, WM_VSCROLL, SB_BOTTOM, 0);
}

}  // namespace station::win32
