// The one place std::regex is used: GCC 12 under AddressSanitizer warns falsely inside its
// headers, so the warning is turned off for this file alone.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "operator/serial_pattern.h"

#include <regex>

namespace station {

struct SerialPattern::Compiled {
  std::regex regex;
};

SerialPattern::SerialPattern(std::string text, std::shared_ptr<const Compiled> compiled)
    : text_(std::move(text)), compiled_(std::move(compiled)) {}

std::optional<SerialPattern> SerialPattern::Compile(const std::string& pattern,
                                                    std::string& error) {
  try {
    auto compiled = std::make_shared<Compiled>();
    compiled->regex = std::regex(pattern, std::regex::ECMAScript);
    return SerialPattern(pattern, std::move(compiled));
  } catch (const std::regex_error& refused) {
    error = refused.what();
    return std::nullopt;
  }
}

bool SerialPattern::Matches(const std::string& serial) const {
  try {
    return std::regex_match(serial, compiled_->regex);
  } catch (const std::regex_error&) {
    return false;  // a pattern too complex for this serial: the serial is not taken
  }
}

}  // namespace station
