#include "log/text_lines.h"

namespace station {

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  for (;;) {
    const auto at = text.find(kCrLf);
    if (at == std::string_view::npos) {
      lines.emplace_back(text);
      return lines;
    }
    lines.emplace_back(text.substr(0, at));
    text.remove_prefix(at + kCrLf.size());
  }
}

}  // namespace station
