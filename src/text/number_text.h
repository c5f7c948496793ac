// The one reader of whole numbers typed by people: on a command line, in the test number's field.
// Header-only, so that every library can use it without linking another.
#pragma once

#include <charconv>
#include <cstddef>
#include <optional>
#include <string_view>

namespace station {

// The number `text` holds when it is all decimal digits and within low..high; nothing otherwise
// (no sign, no blanks, no digits too many for T).
template <typename T>
constexpr std::optional<T> ReadDigits(std::string_view text, T low, T high) {
  if (text.empty()) return std::nullopt;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

}  // namespace station
