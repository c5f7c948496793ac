/*
 * Turns single JSON values into numbers or bytes and renders values for messages. ReadNumber and
 * ReadHexBytes share the hex helpers, and both describe a refused value through Quote, which stops
 * building text once it is past the limit and leaves the final cut to Shortened.
 */
#include "sim/scenario_values.h"

#include <cctype>
#include <charconv>
#include <string_view>

#include "log/text_format.h"

namespace station::sim {
namespace {

constexpr std::size_t kQuoteLength = 40;

// Takes digits without the 0x. The value must fit 64 bits: a 1 followed by sixteen zeros overflows
// and gives nothing, which ReadNumber then reports as not a number.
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
    // The cast is needed because isxdigit is undefined for negative char values, which bytes of
    // UTF-8 text can be.
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return !text.empty();
}

// Takes one byte more than the limit so that a cut string still ends up too long: 100 plain
// characters become 41 plus two quotes, over the 40 that Quote passes to Shortened.
void QuoteStringInto(const std::string& string, std::size_t limit, std::string& text) {
  // Cut first: a cut UTF-8 sequence is written as U+FFFD, not copied broken.
  text += nlohmann::json(string.substr(0, limit + 1))
              .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Writes the value as JSON until `text` holds more than `limit` bytes, so that a huge or deeply
// nested value costs no more than the part shown. Each level adds a bracket, so the recursion stops
// within `limit` levels.
void QuoteInto(const nlohmann::json& value, std::size_t limit, std::string& text) {
  if (text.size() > limit) return;
  if (value.is_string()) {
    QuoteStringInto(value.get_ref<const std::string&>(), limit, text);
  } else if (value.is_object() || value.is_array()) {
    const bool object = value.is_object();
    text += object ? '{' : '[';
    bool first = true;
    for (const auto& item : value.items()) {
      if (text.size() > limit) return;
      if (!first) text += ',';
      first = false;
      if (object) {
        QuoteStringInto(item.key(), limit, text);
        text += ':';
      }
      QuoteInto(item.value(), limit, text);
    }
    text += object ? '}' : ']';
  } else if (value.is_number_integer() && !value.is_number_unsigned() &&
             value.get<std::int64_t>() == 0) {
    text += "-0";  // the parser keeps a signed integer only for a leading minus
  } else {
    text += value.dump();
  }
}

}  // namespace

std::string Quote(const nlohmann::json& value) {
  std::string text;
  QuoteInto(value, kQuoteLength, text);
  return Shortened(std::move(text), kQuoteLength);
}

std::optional<std::uint64_t> ReadNumber(const nlohmann::json& value, std::uint64_t least,
                                        std::uint64_t most, std::string& problem) {
  std::optional<std::uint64_t> number;
  if (value.is_number_unsigned()) {
    number = value.get<std::uint64_t>();
  } else if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    const std::string_view view(text);
    // A bare "0x" fails the length test and a decimal string such as "12" the prefix test.
    // Negative and fractional JSON numbers reach neither branch and stay unread.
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
    // Only spaces separate pairs, so a tab becomes part of one and fails, and "01D0" fails as a
    // pair of four characters.
    const std::size_t end = text.find(' ', at);
    const std::string_view pair =
        std::string_view(text).substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (pair.size() != 2 || !IsHexDigits(pair)) {
      problem = Quote(nlohmann::json(std::string(pair))) + " is not a hex byte (two hex digits)";
      return std::nullopt;
    }
    bytes.push_back(static_cast<std::uint8_t>(*ParseHex(pair)));
    // Stops on the next space or at the end; runs of spaces are skipped above, and a blank string
    // gives an empty vector rather than an error.
    at += pair.size();
  }
  return bytes;
}

}  // namespace station::sim
