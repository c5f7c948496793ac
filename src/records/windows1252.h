// The station's text is Windows-1252, as the board maker's world is; exports are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace station::records {

std::string Utf8FromWindows1252(std::string_view text);

}  // namespace station::records
