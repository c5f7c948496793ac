// The single test's number as the operator types it: what the field takes, and the number that a
// text runs once it is committed (the field loses the focus, or a run starts).
#pragma once

#include <optional>
#include <string_view>

namespace station {

// Whether the text may stand in the field while it is typed: digits, and a sign only in front,
// so that what can be typed is always on its way to a whole number.
bool TestNumberTypeable(std::string_view text);
// The whole number a text holds (blanks around it, an optional sign); nothing otherwise.
std::optional<int> WholeNumber(std::string_view text);
// The number that runs: the whole number pulled into 0..3 (9 runs 3, -2 runs 0); text that is no
// whole number (a lone sign, nothing, "2.5") runs 0.
int CommittedTestNumber(std::string_view text);

}  // namespace station
