/*
 * Cuts a text at its CR LF pairs into views, so the text must outlive the lines returned.
 */
#include "log/text_lines.h"

namespace station {

std::vector<std::string_view> SplitLineViews(std::string_view text) {
  std::vector<std::string_view> lines;
  for (;;) {
    const auto at = text.find(kCrLf);
    if (at == std::string_view::npos) {
      lines.push_back(text);
      return lines;
    }
    lines.push_back(text.substr(0, at));
    text.remove_prefix(at + kCrLf.size());
  }
}

}  // namespace station
