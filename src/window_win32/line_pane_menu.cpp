// The detail pane's menu and its commands, and the clipboard: the station's Windows-1252 text goes
// out as UTF-16 with CR LF between lines, and what comes in is taken back to the code page.
#include <cstring>
#include <string>

#include "window_win32/line_pane.h"
#include "window_win32/wide_text.h"

namespace station::win32 {

namespace {

std::wstring ClipboardText(std::string_view text) {
  std::wstring wide;
  wide.reserve(text.size() + text.size() / 16);
  std::size_t from = 0;
  for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', from)) {
    wide += FromWindows1252(text.substr(from, at - from));
    wide += L"\r\n";
    from = at + 1;
  }
  wide += FromWindows1252(text.substr(from));
  return wide;
}

// The clipboard's text, empty when it holds none or another program keeps it open.
std::wstring ReadClipboard(HWND owner) {
  std::wstring text;
  if (!OpenClipboard(owner)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT); data != nullptr) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data)); chars != nullptr) {
      text = chars;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

void WriteClipboard(HWND owner, const std::wstring& text) {
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (data == nullptr) return;
  void* target = GlobalLock(data);
  if (target == nullptr) {
    GlobalFree(data);
    return;
  }
  std::memcpy(target, text.c_str(), bytes);
  GlobalUnlock(data);
  // Once set, the clipboard owns the memory; otherwise it is ours to free.
  if (!OpenClipboard(owner)) {
    GlobalFree(data);
    return;
  }
  EmptyClipboard();
  if (SetClipboardData(CF_UNICODETEXT, data) == nullptr) GlobalFree(data);
  CloseClipboard();
}

}  // namespace

HMENU LinePane::CreateContextMenu() const {
  HMENU menu = CreatePopupMenu();
  const bool editable = !editor_.IsReadOnly();
  const auto add = [menu](UINT command, const wchar_t* text, bool enabled) {
    AppendMenuW(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), command, text);
  };
  add(kPaneUndo, L"&Undo\tCtrl+Z", CanUndo());
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  add(kPaneCut, L"Cu&t\tCtrl+X", editable && HasSelection());
  add(kPaneCopy, L"&Copy\tCtrl+C", HasSelection());
  add(kPanePaste, L"&Paste\tCtrl+V", editable && IsClipboardFormatAvailable(CF_UNICODETEXT));
  add(kPaneDelete, L"&Delete\tDel", editable && HasSelection());
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  add(kPaneSelectAll, L"Select &All\tCtrl+A", LineCount() > 0 && !editor_.AllSelected());
  return menu;
}

void LinePane::OpenMenu(LPARAM at) {
  POINT point{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
  // From the keyboard (Menu key, Shift+F10) the menu opens at the caret.
  if (at == -1) {
    point = CaretPoint();
    point.y += lineHeight_;
    ClientToScreen(window_, &point);
  }
  HMENU menu = CreateContextMenu();
  const UINT command = static_cast<UINT>(TrackPopupMenuEx(
      menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, point.x, point.y, window_, nullptr));
  DestroyMenu(menu);
  if (command != 0) Command(command);
}

void LinePane::Command(UINT command) {
  switch (command) {
    case kPaneUndo:
      AfterEdit(editor_.Undo());
      break;
    case kPaneRedo:
      AfterEdit(editor_.Redo());
      break;
    case kPaneCut:
      Cut();
      break;
    case kPaneCopy:
      Copy();
      break;
    case kPanePaste:
      Paste();
      break;
    case kPaneDelete:
      AfterEdit(editor_.DeleteSelection());
      break;
    case kPaneSelectAll:
      editor_.SelectAll();
      Changed();
      break;
    default:
      break;
  }
}

void LinePane::Copy() const {
  if (HasSelection()) WriteClipboard(window_, ClipboardText(SelectedText()));
}

void LinePane::Cut() {
  if (editor_.IsReadOnly() || !HasSelection()) return;
  Copy();
  AfterEdit(editor_.DeleteSelection());
}

void LinePane::Paste() {
  if (editor_.IsReadOnly()) return;
  const std::wstring text = ReadClipboard(window_);
  if (!text.empty())
    AfterEdit(editor_.InsertText(SpanOfText(ToWindows1252(text)), EditKind::Other));
}

}  // namespace station::win32
