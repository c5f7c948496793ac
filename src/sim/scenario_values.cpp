#include "sim/scenario_values.h"

#include <cctype>
#include <charconv>
#include <string_view>

namespace station::sim {
namespace {

constexpr std::size_t kQuoteLength = 40;

std::optional<std::uint64_t> ParseHex(std::string_view digits) {
  std::uint64_t value = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
    return std::nullopt;
  }
  return value;
}

bool IsHexDigits(std::string_view text) {
  for (const char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return !text.empty();
}

}  // namespace

std::string Quote(const nlohmann::json& value) {
  std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (text.size() > kQuoteLength) text = text.substr(0, kQuoteLength) + "...";
  return text;
}

std::optional<std::uint64_t> ReadNumber(const nlohmann::json& value, std::uint64_t least,
                                        std::uint64_t most, std::string& problem) {
  std::optional<std::uint64_t> number;
  if (value.is_number_unsigned()) {
    number = value.get<std::uint64_t>();
  } else if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    const std::string_view view(text);
    if (view.size() > 2 && view[0] == '0' && (view[1] == 'x' || view[1] == 'X') &&
        IsHexDigits(view.substr(2))) {
      number = ParseHex(view.substr(2));
    }
  }
  if (!number) {
    problem = Quote(value) + " is not a number (a whole number, or a \"0x\" hex string)";
    return std::nullopt;
  }
  if (*number < least || *number > most) {
    problem = Quote(value) + " is outside " + std::to_string(least) + ".." + std::to_string(most);
    return std::nullopt;
  }
  return number;
}

std::optional<std::vector<std::uint8_t>> ReadHexBytes(const nlohmann::json& value,
                                                      std::string& problem) {
  if (!value.is_string()) {
    problem = Quote(value) + " is not a string of hex bytes";
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  const auto& text = value.get_ref<const std::string&>();
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    const std::size_t end = text.find(' ', at);
    const std::string_view pair =
        std::string_view(text).substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (pair.size() != 2 || !IsHexDigits(pair)) {
      problem = Quote(nlohmann::json(std::string(pair))) + " is not a hex byte (two hex digits)";
      return std::nullopt;
    }
    bytes.push_back(static_cast<std::uint8_t>(*ParseHex(pair)));
    at += pair.size();
  }
  return bytes;
}

}  // namespace station::sim
