// A table of the report page: every cell escaped; numbers right-aligned.
#pragma once

#include <string>
#include <vector>

namespace station::records {

enum class Column { Text, Number };

struct TableColumn {
  std::string heading;
  Column kind = Column::Text;
};

class HtmlTable {
 public:
  HtmlTable(std::string caption, std::vector<TableColumn> columns);

  // As many cells as columns.
  void Row(const std::vector<std::string>& cells);
  // A row whose number cells are shaded 1..4 (darker for more; 0 plain), as a heat map.
  void Row(const std::vector<std::string>& cells, const std::vector<int>& shades);
  std::string Finish();

 private:
  std::vector<TableColumn> columns_;
  std::string html_;
};

}  // namespace station::records
