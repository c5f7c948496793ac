/*
 * Adapts owned strings to the views a pane takes, and copies a pane's lines out one by one through
 * its virtual methods.
 */
#include "log/pane.h"

namespace station {

void Pane::AppendLines(const std::vector<std::string>& lines) {
  const std::vector<std::string_view> views(lines.begin(), lines.end());
  DoAppendLines(views);
}

std::vector<std::string> Pane::Lines() const {
  std::vector<std::string> lines;
  const int count = LineCount();
  lines.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) lines.push_back(Line(i));
  return lines;
}

}  // namespace station
