/*
 * Appends the report page's part about boards to the caller's HTML: the totals in a sentence, a
 * table by day, the boards with the most runs, and the counting rule in a separate footer. Both
 * public functions write nothing when the totals hold no boards, so the section and the rule it
 * points to appear or stay away together. Table cells are passed as plain text, since the table
 * escapes them, while the wording written directly here is already HTML.
 */
#include "records/report/board_sections.h"

#include "records/figure_text.h"
#include "records/outcome_names.h"
#include "records/report/html_table.h"
#include "records/report/html_text.h"
#include "records/report/page_parts.h"

namespace station::records {

namespace {

// Boards stand in for runs so that the common yield wording can be used: 10 boards with 8 passed
// at first give the figures 10, 8 and 2.
std::string FirstPassText(const BoardFigures& boards) {
  return YieldText(
      YieldFigures{boards.boards, boards.firstPassed, boards.boards - boards.firstPassed});
}

// Same sum with the latest verdicts, so a board that failed first and passed on a retest counts
// here but not in the first-pass yield.
std::string FinalText(const BoardFigures& boards) {
  return YieldText(
      YieldFigures{boards.boards, boards.finallyPassed, boards.boards - boards.finallyPassed});
}

// "2 of 3"
std::string Of(std::int64_t part, std::int64_t whole) {
  std::string text = Count(part);
  text += " of ";
  text += Count(whole);
  return text;
}

}  // namespace

void BoardSections(std::string& html, const BoardPageFigures& figures) {
  const BoardFigures& totals = figures.totals;
  // Leaves before the section is opened, so no empty frame is written.
  if (totals.boards == 0) return;
  OpenSection(html, "boards", "Boards: first-pass and final yield");
  html += "<p class=\"note\">First-pass yield <b>";
  html += FirstPassText(totals);
  html += "</b> (";
  html += Of(totals.firstPassed, totals.boards);
  html += " boards), final yield <b>";
  html += FinalText(totals);
  html += "</b> (";
  html += Of(totals.finallyPassed, totals.boards);
  html += " boards), retests <b>";
  html += Count(totals.retests);
  html += "</b>. Each board counts on the UTC day of its first run (see the rule below).</p>";
  HtmlTable days("Boards per UTC day of their first run", {{"Day", Column::Text},
                                                           {"Boards", Column::Number},
                                                           {"First-pass yield", Column::Number},
                                                           {"First passed", Column::Number},
                                                           {"Final yield", Column::Number},
                                                           {"Finally passed", Column::Number},
                                                           {"Retests", Column::Number}});
  for (const BoardGroupFigures& day : figures.days) {
    const BoardFigures& boards = day.figures;
    // Cells must keep the order of the headings above: the table matches them by position alone
    // and drops any beyond its last column.
    days.Row({day.group, Count(boards.boards), FirstPassText(boards), Count(boards.firstPassed),
              FinalText(boards), Count(boards.finallyPassed), Count(boards.retests)});
  }
  html += days.Finish();
  // Without such boards the table is left out whole, so that no headings stand over nothing.
  if (!figures.mostRetested.empty()) {
    HtmlTable most("The boards tested most often (list --serial S gives a board's runs)",
                   {{"Serial", Column::Text},
                    {"Runs", Column::Number},
                    {"First run", Column::Text},
                    {"First verdict", Column::Text},
                    {"Latest run", Column::Text},
                    {"Latest verdict", Column::Text}});
    for (const BoardHistory& board : figures.mostRetested) {
      most.Row({board.serial, Count(board.runs), board.firstStarted, std::string(Name(board.first)),
                board.latestStarted, std::string(Name(board.latest))});
    }
    html += most.Finish();
  }
  // Closes what OpenSection left open, so everything belonging to the section has to be appended
  // before it.
  html += "</section>\n";
}

void BoardFooter(std::string& html, const BoardPageFigures& figures) {
  if (figures.totals.boards == 0) return;
  html += "<footer id=\"board-rule\"><p>";
  html += HtmlText(kBoardRule);
  html += "</p></footer>\n";
}

}  // namespace station::records
