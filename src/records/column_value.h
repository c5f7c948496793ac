// One value of a table's column as every store binds it: NULL, a number, text, or bytes kept as
// they are (the panes' lines in the station's own code page).
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace station::records {

struct ColumnBytes {
  std::string bytes;
};

using ColumnValue = std::variant<std::monostate, std::int64_t, std::string, ColumnBytes>;

}  // namespace station::records
