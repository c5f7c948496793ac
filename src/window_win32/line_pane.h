// The detail pane: a window class of its own over the log's TextPaneEditor, for a pane that may
// hold a million lines. It paints only the rows in view, in fixed-width character cells, wrapping
// long lines at its width, and has the habits of an edit box: the caret and the keys that move it
// by character, word, screen row and page; selection by Shift, by drag (scrolling on past the top
// or bottom), by double click (a word) and triple click (the line); typing and deleting with
// undo; the clipboard; and the menu of a right click, the Menu key or Shift+F10. What is not Win32
// (the text, the selection, the history, the rows) lives in the log library.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "log/cell_rows.h"
#include "log/pane.h"
#include "log/text_pane_editor.h"

namespace station::win32 {

// The commands of the pane's menu (and Redo, which its keys give), also taken as WM_COMMAND.
enum LinePaneCommand : UINT {
  kPaneUndo = 1,
  kPaneCut,
  kPaneCopy,
  kPanePaste,
  kPaneDelete,
  kPaneSelectAll,
  kPaneRedo,
};

// The timer that scrolls on while a drag is held past the top or bottom.
inline constexpr UINT_PTR kDragScrollTimer = 1;

class LinePane final : public Pane {
 public:
  // The time of the message being handled, in milliseconds (GetMessageTime by default): it tells a
  // triple click from a click after a double click.
  using MessageClock = std::function<LONG()>;

  // Registers the window class once per process.
  static void RegisterClassOnce(HINSTANCE instance);

  // Takes over `window`, made with kLinePaneClass; the oldest lines go past `maxLines`.
  LinePane(HWND window, HFONT font, const std::vector<std::string>& initialLines, int maxLines,
           MessageClock clock = {});
  ~LinePane() override;
  LinePane(const LinePane&) = delete;
  LinePane& operator=(const LinePane&) = delete;

  int LineCount() const override { return editor_.LineCount(); }
  std::string Line(int index) const override;

  int TopLine() const { return top_; }
  int RowsInView() const;
  SIZE CellSize() const { return {charWidth_, lineHeight_}; }
  TextPosition Cursor() const { return editor_.Cursor(); }
  bool HasSelection() const { return editor_.HasSelection(); }
  // In the station's text, lines joined by LF.
  std::string SelectedText() const { return editor_.SelectedText('\n'); }
  bool CanUndo() const { return editor_.CanUndo(); }
  bool CanRedo() const { return editor_.CanRedo(); }
  // The menu of a right click, its items enabled as they apply now; the caller destroys it.
  HMENU CreateContextMenu() const;

  // Its window's messages, from the window procedure.
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  void DoAppendLines(std::span<const std::string_view> lines) override;
  void DoAppendToLine(int index, const std::string& text) override;
  void DoClear() override;

 private:
  // The view (line_pane.cpp).
  CellView View() const;
  POINT CaretPoint() const;  // the top left of the caret's cell, in the client area
  TextPosition PositionAt(POINT point) const;
  void ScrollTo(int top);
  void ShowCursor();  // scrolls as little as keeps the cursor's line in view
  void UpdateScrollBar();
  void UpdateCaret();
  void Changed();  // the view must be drawn again
  void AfterEdit(EditResult result);
  void OnScroll(WORD action);

  // Painting (line_pane_paint.cpp).
  void Paint();

  // Keys (line_pane_keys.cpp).
  bool CommandKey(WPARAM key, bool control, bool shift);
  bool MoveKey(WPARAM key, bool control, bool shift);
  bool EditKey(WPARAM key, bool control);
  void Typed(wchar_t ch);
  void MoveCursor(TextPosition to, bool select);

  // The mouse (line_pane_mouse.cpp).
  void ButtonDown(POINT at, bool shift);
  void DoubleClick(POINT at);
  void MouseMove(POINT at);
  void ButtonUp();
  void DragScrollStep();
  void DragTo(POINT inside);

  // The menu and the clipboard (line_pane_menu.cpp).
  void OpenMenu(LPARAM at);
  void Command(UINT command);
  void Copy() const;
  void Cut();
  void Paste();

  HWND window_;
  HFONT font_;
  MessageClock clock_;
  int lineHeight_ = 13;
  int charWidth_ = 7;
  TextPaneEditor editor_;
  int top_ = 0;  // the first line in view
  bool followEnd_ = true;
  // The scroll bar as last drawn: its track, its thumb and its state.
  std::optional<std::array<LONG, 7>> drawnScrollBar_;
  int wheelRest_ = 0;              // wheel movement short of a whole notch
  std::optional<int> columnCell_;  // where Up and Down keep the cursor, across shorter lines
  SelectBy selectBy_ = SelectBy::Character;
  bool dragging_ = false;
  bool dragScrolling_ = false;  // the drag scroll timer runs
  POINT dragAt_{};
  bool doubleClicked_ = false;
  LONG doubleClickTime_ = 0;
  POINT doubleClickAt_{};
};

}  // namespace station::win32
