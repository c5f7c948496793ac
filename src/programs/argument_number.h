// The one reader of numbers given on a command line: plain decimal digits, nothing around them.
#pragma once

#include <charconv>
#include <optional>
#include <string_view>

namespace station {

// The number `text` holds when it is all digits and within low..high; nothing otherwise (no sign,
// no blanks, no digits too many for an int).
inline std::optional<int> ParseArgumentNumber(std::string_view text, int low, int high) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

}  // namespace station
