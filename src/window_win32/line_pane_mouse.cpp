// The mouse in the detail pane: click, Shift+click, drag (scrolling on past the top or bottom while
// the button is held), double click (a word) and triple click (the line), a drag after either
// extending by whole words or lines.
#include <algorithm>
#include <cstdlib>

#include "window_win32/line_pane.h"

namespace station::win32 {

namespace {

constexpr UINT kDragScrollMilliseconds = 50;

}  // namespace

void LinePane::ButtonDown(POINT at, bool shift) {
  SetFocus(window_);
  SetCapture(window_);
  dragging_ = true;
  dragAt_ = at;
  columnCell_.reset();
  // Windows reports the second click of a double click, not the third: the pane counts it.
  const bool tripleClick =
      doubleClicked_ && static_cast<UINT>(clock_() - doubleClickTime_) < GetDoubleClickTime() &&
      std::abs(at.x - doubleClickAt_.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
      std::abs(at.y - doubleClickAt_.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  doubleClicked_ = false;
  if (tripleClick) {
    selectBy_ = SelectBy::Line;
    editor_.SelectUnits(PositionAt(at), selectBy_, false);
    ShowCursor();
    Changed();
    return;
  }
  selectBy_ = SelectBy::Character;
  MoveCursor(PositionAt(at), shift);
}

void LinePane::DoubleClick(POINT at) {
  SetFocus(window_);
  SetCapture(window_);
  dragging_ = true;
  dragAt_ = at;
  doubleClicked_ = true;
  doubleClickTime_ = clock_();
  doubleClickAt_ = at;
  selectBy_ = SelectBy::Word;
  editor_.SelectUnits(PositionAt(at), selectBy_, false);
  ShowCursor();
  Changed();
}

void LinePane::MouseMove(POINT at) {
  dragAt_ = at;
  RECT area{};
  GetClientRect(window_, &area);
  // Past the top or bottom edge the pane scrolls on by itself while the button is held.
  const bool outside = at.y < 0 || at.y >= area.bottom;
  if (outside && !dragScrolling_) {
    SetTimer(window_, kDragScrollTimer, kDragScrollMilliseconds, nullptr);
    dragScrolling_ = true;
  } else if (!outside && dragScrolling_) {
    KillTimer(window_, kDragScrollTimer);
    dragScrolling_ = false;
  }
  DragTo(at);
}

void LinePane::DragTo(POINT inside) {
  if (selectBy_ == SelectBy::Character) {
    editor_.DragTo(PositionAt(inside));
  } else {
    editor_.SelectUnits(PositionAt(inside), selectBy_, true);
    ShowCursor();
  }
  Changed();
}

void LinePane::DragScrollStep() {
  RECT area{};
  GetClientRect(window_, &area);
  const int y = static_cast<int>(dragAt_.y);
  const int height = static_cast<int>(area.bottom);
  // Faster the farther the mouse is past the edge, as in an edit box.
  const int past = y < 0 ? -y : y - height + 1;
  const int lines = 1 + past / (4 * lineHeight_);
  ScrollTo(top_ + (y < 0 ? -lines : lines));
  // The selection reaches the last row wholly in view, or the first.
  DragTo({dragAt_.x, std::clamp(y, 0, RowsInView() * lineHeight_ - 1)});
}

void LinePane::ButtonUp() {
  KillTimer(window_, kDragScrollTimer);
  dragScrolling_ = false;
  const bool held = dragging_;
  dragging_ = false;
  if (held && GetCapture() == window_) ReleaseCapture();
}

}  // namespace station::win32
