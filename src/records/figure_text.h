// A record's figures as text, the same wherever they are shown: the stores' product IDs, the
// tool's text and stats, the export and the report page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "records/record_figures.h"

namespace station::records {

// "0x6A40", or "unknown" when the board did not answer.
std::string ProductIdText(const std::optional<std::uint32_t>& productId);
std::string HexMask(std::uint32_t value, int digits);

// Percent with one decimal ("87.5%"); "-" without runs.
std::string YieldText(const YieldFigures& figures);

// "Slow DIO pass 1, lines 5, 30": a first failure as the Pareto names it.
std::string FailureText(const FailureFigures& failure);

// The name of a group of figures in the row's column 0: a product ID as the window shows it (NULL:
// unknown), else the text. `Row` gives Text(c) and OptionalInt(c).
template <typename Row>
std::string GroupName(const Row& row, YieldGrouping grouping) {
  if (grouping != YieldGrouping::Product) return row.Text(0);
  const auto id = row.OptionalInt(0);
  return id ? ProductIdText(static_cast<std::uint32_t>(*id)) : ProductIdText(std::nullopt);
}

}  // namespace station::records
