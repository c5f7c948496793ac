// How a logged text becomes pane lines: only CR LF breaks a line.
#pragma once

#include <string_view>
#include <vector>

namespace station {

inline constexpr std::string_view kCrLf = "\r\n";

// A text with n CR LF pairs gives n + 1 lines; an empty text gives one empty line. The lines are
// views into the text: a verbose frame's 8,000 lines then cost the window no allocation of their
// own on their way into a pane.
std::vector<std::string_view> SplitLineViews(std::string_view text);

}  // namespace station
