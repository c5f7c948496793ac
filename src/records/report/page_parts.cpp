/*
 * Supplies the frame, number formats and yield table that report sections share. Ids, headings,
 * the empty-section text and finished tables are inserted as HTML without escaping.
 */
#include "records/report/page_parts.h"

#include "records/figure_text.h"
#include "records/report/html_table.h"

namespace station::records {

std::string Count(std::int64_t value) {
  return std::to_string(value);
}

std::string Percent(std::int64_t part, std::int64_t whole) {
  if (whole == 0) return "-";
  // Adding half the divisor rounds in whole numbers: 1 of 8 gives (200 + 8) / 16 = 13.
  std::string text = std::to_string((part * 200 + whole) / (2 * whole));
  text += '%';
  return text;
}

int ShadeLevel(std::int64_t value, std::int64_t most) {
  if (value <= 0 || most <= 0) return 0;
  // With a most of 10, a value of 1 gives 13 / 10 = 1 and 6 gives 33 / 10 = 3. The result stays
  // within 4 only while the value does not exceed the most.
  return static_cast<int>((value * 4 + most - 1) / most);
}

void OpenSection(std::string& html, const char* id, const char* heading) {
  html += "<section id=\"";
  html += id;
  html += "\"><h2>";
  html += heading;
  html += "</h2>";
}

void EmptySection(std::string& html, const char* text) {
  html += "<p class=\"empty\">";
  html += text;
  html += "</p></section>\n";
}

std::string YieldTable(const std::string& caption, const char* column,
                       const std::vector<GroupFigures>& groups) {
  HtmlTable table(caption, {{column, Column::Text},
                            {"Runs", Column::Number},
                            {"Passes", Column::Number},
                            {"Fails", Column::Number},
                            {"Yield", Column::Number}});
  for (const GroupFigures& group : groups) {
    table.Row({group.group, Count(group.figures.runs), Count(group.figures.passes),
               Count(group.figures.fails), YieldText(group.figures)});
  }
  return table.Finish();
}

void Numbers(std::string& html, const std::string& table, std::size_t rows) {
  // 31 rows still start open; 32 start folded.
  html += rows > 31 ? "<details>" : "<details open>";
  html += "<summary>The numbers</summary>";
  html += table;
  html += "</details>";
}

}  // namespace station::records
