// The pieces every section of the report page is made of: its frame, its empty form, the folded
// table of a chart's numbers, and numbers as the page writes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/record_figures.h"

namespace station::records {

std::string Count(std::int64_t value);
// A share in whole percent, rounded half up; "-" of nothing.
std::string Percent(std::int64_t part, std::int64_t whole);

// 0 for nothing; 1..4 by the share of the most, rounded up, so that nearly equal counts share a
// shade.
int ShadeLevel(std::int64_t value, std::int64_t most);

// <section id=...><h2>heading</h2>, left open.
void OpenSection(std::string& html, const char* id, const char* heading);
// The section's only line, and its end.
void EmptySection(std::string& html, const char* text);
// A table of `groups` (named in the first column), each with its runs, passes, fails and yield.
std::string YieldTable(const std::string& caption, const char* column,
                       const std::vector<GroupFigures>& groups);

// A table of a chart's numbers; a long one stays folded until asked for.
void Numbers(std::string& html, const std::string& table, std::size_t rows);

}  // namespace station::records
