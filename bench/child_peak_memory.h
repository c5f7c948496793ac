// The peak resident set of a program run to its end, as the system counts it for that program
// alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace station::bench {

// Runs `argv` (the program first) with its standard output thrown away; its peak resident set in
// bytes, or -1 when it cannot be run or does not end well.
std::int64_t ChildPeakBytes(std::vector<std::string> argv);

}  // namespace station::bench
