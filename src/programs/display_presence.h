// Whether the window has a display to show on, asked before Qt is started: without one, Qt ends
// the process with an abort and lines of its own.
#pragma once

#include <string_view>

namespace station {

enum class DisplayPresence { Present, Absent };

DisplayPresence FindDisplay();

inline constexpr std::string_view kNoDisplay = "no display to show the window on";

}  // namespace station
