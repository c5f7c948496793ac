// The result pane: a read-only multi-line EDIT control that wraps long lines on screen. The lines
// are kept here as well, so that indices always count logical lines, not wrapped rows.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "log/pane.h"

namespace station::win32 {

class EditPane final : public Pane {
 public:
  explicit EditPane(HWND edit);
  EditPane(const EditPane&) = delete;
  EditPane& operator=(const EditPane&) = delete;

  int LineCount() const override { return static_cast<int>(lines_.size()); }
  std::string Line(int index) const override;

  // Scrolls line `top` to the top of the view, or as near as keeps `shown` in view too. Lines
  // appended afterwards no longer scroll the view to the end, until the pane is cleared.
  void ShowLines(int top, std::optional<int> shown);

 protected:
  void DoAppendLines(std::span<const std::string_view> lines) override;
  void DoAppendToLine(int index, const std::string& text) override;
  void DoClear() override;

 private:
  // Where a logical line starts in the control's text (CR LF between lines).
  LRESULT StartOf(int index) const;
  void ShowLastLine();

  HWND edit_;
  std::vector<std::string> lines_;
  std::vector<LRESULT> starts_;  // each line's first character in the control
  bool followEnd_ = true;
};

}  // namespace station::win32
