/*
 * Formats figures as short text, using integer arithmetic for percentages and fixed wording where
 * a figure is absent.
 */
#include "records/figure_text.h"

#include <cstdio>

namespace station::records {

namespace {

std::string LinesText(std::uint32_t lines) {
  std::string text;
  int count = 0;
  for (int bit = 0; bit < 32; ++bit) {
    if (((lines >> bit) & 1u) == 0) continue;
    text += (count++ == 0 ? "" : ", ") + std::to_string(bit);
  }
  return (count == 1 ? "line " : "lines ") + text;
}

}  // namespace

std::string ProductIdText(const std::optional<std::uint32_t>& productId) {
  return productId ? "0x" + HexMask(*productId, 4) : "unknown";
}

std::string HexMask(std::uint32_t value, int digits) {
  char text[16];
  // `digits` is a minimum width: shorter values get leading zeros, longer ones are not cut to it.
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

std::string YieldText(const YieldFigures& figures) {
  if (figures.runs == 0) return "-";
  // Tenths of a percent, rounded half up in integers so that 87.5 never prints as 87.4.
  const std::int64_t tenths = (figures.passes * 2000 + figures.runs) / (2 * figures.runs);
  // For 7 passes in 8 runs, (14000 + 8) / 16 is 875, printed as 87.5%.
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "%";
}

std::string FailureText(const FailureFigures& failure) {
  if (failure.stage.empty()) return "no failing stage (" + failure.ending + ")";
  if (failure.lines == 0) return failure.stage;
  return failure.stage + ", " + LinesText(failure.lines);
}

}  // namespace station::records
