// A pane held in memory: for tests, and for anything that needs the lines without a window.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "log/pane.h"

namespace station {

class MemoryPane final : public Pane {
 public:
  MemoryPane() = default;
  // With `maxLines`, the oldest lines go once it is passed, as the detail pane does.
  explicit MemoryPane(std::vector<std::string> initialLines,
                      std::optional<int> maxLines = std::nullopt);

  int LineCount() const override { return static_cast<int>(lines_.size()); }
  std::string Line(int index) const override;

 protected:
  void DoAppendLines(std::span<const std::string_view> lines) override;
  void DoAppendToLine(int index, const std::string& text) override;
  void DoClear() override { lines_.clear(); }

 private:
  std::deque<std::string> lines_;
  std::optional<int> maxLines_;
};

}  // namespace station
