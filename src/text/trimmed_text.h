// Text as people type it into a setting or a field, without the blanks around it. Header-only,
// for every library.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace station {

inline std::string Trimmed(std::string_view text) {
  const auto blank = [](char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

}  // namespace station
