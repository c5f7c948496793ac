// What a valid serial looks like: a pattern (ECMAScript) that a scanned serial must match whole.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace station {

class SerialPattern {
 public:
  // The pattern compiled; nothing, with `error` set to why, when it cannot be.
  static std::optional<SerialPattern> Compile(const std::string& pattern, std::string& error);

  bool Matches(const std::string& serial) const;
  const std::string& Text() const { return text_; }

 private:
  struct Compiled;
  SerialPattern(std::string text, std::shared_ptr<const Compiled> compiled);

  std::string text_;
  std::shared_ptr<const Compiled> compiled_;  // shared: a compiled pattern never changes
};

}  // namespace station
