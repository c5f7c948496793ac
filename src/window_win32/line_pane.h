// The detail pane: a window class of its own over the log's LineStore, for a pane that may hold a
// million lines. It paints only the lines in view and scrolls by whole lines. Read-only for now:
// no selection, copying, typing, word wrap or horizontal scrolling yet (the Qt window's pane has
// them).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "log/line_store.h"
#include "log/pane.h"

namespace station::win32 {

class LinePane final : public Pane {
 public:
  // Registers the window class once per process.
  static void RegisterClassOnce(HINSTANCE instance);

  // Takes over `window`, made with kLinePaneClass; the oldest lines go past `maxLines`.
  LinePane(HWND window, HFONT font, const std::vector<std::string>& initialLines, int maxLines);
  ~LinePane() override;
  LinePane(const LinePane&) = delete;
  LinePane& operator=(const LinePane&) = delete;

  int LineCount() const override { return store_.Count(); }
  std::string Line(int index) const override;

  // Its window's messages, from the window procedure.
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  void DoAppendLines(const std::vector<std::string>& lines) override;
  void DoAppendToLine(int index, const std::string& text) override;
  void DoClear() override;

 private:
  void Paint();
  int RowsInView() const;
  int LastTop() const;
  void ScrollTo(int top);
  void UpdateScrollBar();

  HWND window_;
  HFONT font_;
  int lineHeight_ = 13;
  int maxLines_;
  LineStore store_;
  int top_ = 0;  // the first line in view
  bool followEnd_ = true;
  int wheelRest_ = 0;  // wheel movement short of a whole notch
};

}  // namespace station::win32
