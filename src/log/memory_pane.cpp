#include "log/memory_pane.h"

namespace station {

MemoryPane::MemoryPane(std::vector<std::string> initialLines, std::optional<int> maxLines)
    : lines_(std::make_move_iterator(initialLines.begin()),
             std::make_move_iterator(initialLines.end())),
      maxLines_(maxLines) {}

std::string MemoryPane::Line(int index) const {
  if (index < 0 || index >= LineCount()) return {};
  return lines_[static_cast<std::size_t>(index)];
}

void MemoryPane::DoAppendLines(std::span<const std::string_view> lines) {
  lines_.insert(lines_.end(), lines.begin(), lines.end());
  if (!maxLines_ || LineCount() <= *maxLines_) return;
  lines_.erase(lines_.begin(), lines_.begin() + (LineCount() - *maxLines_));
  // The lines left took other indices: a mark taken before must not land on another line.
  Renumbered();
}

void MemoryPane::DoAppendToLine(int index, const std::string& text) {
  if (index < 0 || index >= LineCount()) return;
  lines_[static_cast<std::size_t>(index)] += text;
}

}  // namespace station
