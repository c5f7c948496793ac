#include "log/memory_pane.h"

namespace station {

std::string MemoryPane::Line(int index) const {
  if (index < 0 || index >= LineCount()) return {};
  return lines_[static_cast<std::size_t>(index)];
}

void MemoryPane::DoAppendLines(const std::vector<std::string>& lines) {
  lines_.insert(lines_.end(), lines.begin(), lines.end());
}

void MemoryPane::DoAppendToLine(int index, const std::string& text) {
  if (index < 0 || index >= LineCount()) return;
  lines_[static_cast<std::size_t>(index)] += text;
}

}  // namespace station
