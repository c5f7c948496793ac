// Where words begin and end in a line of a text pane, as a Windows edit box counts them: a word is
// a run of letters and digits, a run of other marks, or a run of spaces.
#pragma once

#include <string_view>
#include <utility>

namespace station {

// The start of the next word after `column` (past the spaces after this one), or the line's end.
int NextWordStart(std::string_view line, int column);
// The start of the word before `column` (skipping the spaces before it), or 0.
int PreviousWordStart(std::string_view line, int column);
// The word under `column` as [first, last): what a double click selects.
std::pair<int, int> WordAround(std::string_view line, int column);

}  // namespace station
