// The 32 lines of the cable as a map of the board's four ports, A (lines 0..7) to D (24..31):
// each line's count of problems as colour and number, its breakdown in a hover title.
#pragma once

#include <string>

#include "records/record_figures.h"

namespace station::records {

// "A5" for line 5: the port letter and the bit within the port.
std::string PortPin(int line);

// What one line found: "Line 5 (A5): stuck high in 0 runs, stuck low in 3, ..."
std::string LineSentence(int line, const LineFigures& figures);

std::string PinMap(const LinesFigures& lines);

}  // namespace station::records
