// The 32 lines of the cable as a map of the board's four ports, A (lines 0..7) to D (24..31):
// each line's count of runs that found it wrong as colour and number, the findings in a hover
// title.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "records/record_figures.h"

namespace station::records {

// "A5" for line 5: the port letter and the bit within the port.
std::string PortPin(int line);

// Per line, the runs in which any stage found it wrong (a run that found it so twice, once).
using LineRuns = std::array<std::int64_t, 32>;

// What one line found: "Line 5 (A5): wrong in 3 runs; stuck high in 0 runs, stuck low in 3, ..."
std::string LineSentence(int line, const LineFigures& figures, std::int64_t runs);

std::string PinMap(const LinesFigures& lines, const LineRuns& runs);

}  // namespace station::records
