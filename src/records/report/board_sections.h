// The report page's boards: first-pass and final yield per day, the boards tested most often, and
// the rule they are counted by. Shown only where the records hold production runs.
#pragma once

#include <string>
#include <vector>

#include "records/record_figures.h"

namespace station::records {

// How boards are counted, in the words the README gives too.
inline constexpr const char* kBoardRule =
    "Boards count the production plan's runs alone (runs with a plan and a serial). A board is a "
    "serial: its first run (by start time) decides first-pass, its latest run decides final. "
    "First-pass yield is the share of boards whose first run passed, final yield the share whose "
    "latest run passed; retests are a board's runs after its first. A board belongs to the day, "
    "station and product of its first run: filters and groups pick boards by it, and all of its "
    "production runs count for it.";

// The boards with most runs the page lists.
inline constexpr std::int64_t kReportMostRetested = 20;

struct BoardPageFigures {
  BoardFigures totals;
  std::vector<BoardGroupFigures> days;
  std::vector<BoardHistory> mostRetested;
};

// The boards' section; nothing without boards.
void BoardSections(std::string& html, const BoardPageFigures& figures);
// The page's footer with the rule; nothing without boards.
void BoardFooter(std::string& html, const BoardPageFigures& figures);

}  // namespace station::records
