// The one reader of whole numbers typed by people: on a command line, in the test number's field.
// Header-only, so that every library can use it without linking another.
#pragma once

#include <charconv>
#include <cstddef>
#include <optional>
#include <string_view>

namespace station {

namespace number_text {

// The digits a number is written in.
enum class Base { Decimal = 10, Hexadecimal = 16 };

constexpr bool IsDigit(char c, Base base) {
  if (c >= '0' && c <= '9') return true;
  return base == Base::Hexadecimal && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

template <typename T>
constexpr std::optional<T> ReadIn(Base base, std::string_view text, T low, T high) {
  if (text.empty()) return std::nullopt;
  for (const char c : text) {
    if (!IsDigit(c, base)) return std::nullopt;
  }
  T value{};
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, static_cast<int>(base));
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

}  // namespace number_text

// The number `text` holds when it is all decimal digits and within low..high; nothing otherwise
// (no sign, no blanks, no digits too many for T).
template <typename T>
constexpr std::optional<T> ReadDigits(std::string_view text, T low, T high) {
  return number_text::ReadIn(number_text::Base::Decimal, text, low, high);
}

// The same for hexadecimal digits (either case), without a prefix: the caller takes off its "0x".
template <typename T>
constexpr std::optional<T> ReadHexDigits(std::string_view text, T low, T high) {
  return number_text::ReadIn(number_text::Base::Hexadecimal, text, low, high);
}

}  // namespace station
