/*
 * Builds a table in one growing string: the constructor writes caption and headings and opens the
 * body, rows are added, and Finish closes it. Caption, headings and cells are all escaped, so
 * callers pass plain text, not markup.
 */
#include "records/report/html_table.h"

#include "records/report/html_text.h"

namespace station::records {

namespace {

void Cell(std::string& html, const char* tag, Column kind, const std::string& text, int shade = 0) {
  html += '<';
  html += tag;
  // Text cells ignore their shade; a number cell with shade 3 gets the classes n and h3.
  if (kind == Column::Number && shade > 0) {
    html += " class=\"n h";
    html += std::to_string(shade);
    html += '"';
  } else if (kind == Column::Number) {
    html += " class=\"n\"";
  }
  html += '>';
  html += HtmlText(text);
  html += "</";
  html += tag;
  html += '>';
}

}  // namespace

HtmlTable::HtmlTable(std::string caption, std::vector<TableColumn> columns)
    : columns_(std::move(columns)) {
  html_ = "<table><caption class=\"note\">";
  html_ += HtmlText(caption);
  html_ += "</caption><thead><tr>";
  for (const TableColumn& column : columns_) Cell(html_, "th", column.kind, column.heading);
  html_ += "</tr></thead><tbody>";
}

void HtmlTable::Row(const std::vector<std::string>& cells) {
  Row(cells, {});
}

void HtmlTable::Row(const std::vector<std::string>& cells, const std::vector<int>& shades) {
  html_ += "<tr>";
  // Stops at the shorter of cells and columns, and a missing shade counts as 0.
  for (std::size_t i = 0; i < cells.size() && i < columns_.size(); ++i) {
    Cell(html_, "td", columns_[i].kind, cells[i], i < shades.size() ? shades[i] : 0);
  }
  html_ += "</tr>\n";
}

std::string HtmlTable::Finish() {
  html_ += "</tbody></table>";
  // Moves the text out, so call it once, after the last row.
  return std::move(html_);
}

}  // namespace station::records
