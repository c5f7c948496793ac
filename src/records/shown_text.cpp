#include "records/shown_text.h"

#include <cstdio>

namespace station::records {

namespace {

bool IsSpace(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f' || ch == '\v';
}

// Where a URI's authority (user:password@host:port,...) ends.
std::size_t AuthorityEnd(std::string_view text, std::size_t from) {
  std::size_t at = from;
  while (at < text.size() && text[at] != '/' && text[at] != '?' && text[at] != '#' &&
         text[at] != '"' && text[at] != '\'' && !IsSpace(text[at])) {
    ++at;
  }
  return at;
}

// The end of a `password=` value starting at `at`: a quoted value to its closing quote (a
// backslash escapes the next character, as in libpq's strings), else to the next space, or in a
// URI's parameters to the next '&'.
std::size_t ValueEnd(std::string_view text, std::size_t at, bool uriParameter) {
  if (at < text.size() && text[at] == '\'') {
    for (++at; at < text.size(); ++at) {
      if (text[at] == '\\') {
        ++at;
      } else if (text[at] == '\'') {
        return at + 1;
      }
    }
    return text.size();
  }
  while (at < text.size() && !IsSpace(text[at]) &&
         !(uriParameter && (text[at] == '&' || text[at] == '#'))) {
    ++at;
  }
  return at;
}

std::string MaskUriPasswords(std::string_view text) {
  std::string masked;
  std::size_t copied = 0;
  for (std::size_t scheme = text.find("://"); scheme != std::string_view::npos;
       scheme = text.find("://", scheme + 3)) {
    const std::size_t start = scheme + 3;
    const std::size_t end = AuthorityEnd(text, start);
    const std::size_t at = text.substr(start, end - start).rfind('@');
    if (at == std::string_view::npos) continue;
    const std::size_t colon = text.substr(start, at).find(':');
    if (colon == std::string_view::npos) continue;
    masked += text.substr(copied, start + colon + 1 - copied);
    masked += "***";
    copied = start + at;
  }
  masked += text.substr(copied);
  return masked;
}

}  // namespace

std::string EscapeControls(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto ch = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    char escaped[8];
    if (ch == '\n') {
      shown += "\\n";
    } else if (ch == '\r') {
      shown += "\\r";
    } else if (ch == '\t') {
      shown += "\\t";
    } else if (ch < 0x20 || ch == 0x7F) {
      std::snprintf(escaped, sizeof escaped, "\\x%02X", ch);
      shown += escaped;
    } else if (ch == 0xC2 && next >= 0x80 && next <= 0x9F) {
      std::snprintf(escaped, sizeof escaped, "\\u%04X", next);
      shown += escaped;
      ++i;
    } else {
      shown += static_cast<char>(ch);
    }
  }
  return shown;
}

std::string MaskPasswords(std::string_view text) {
  const std::string uriMasked = MaskUriPasswords(text);
  const std::string_view from = uriMasked;
  constexpr std::string_view kKey = "password";
  std::string masked;
  std::size_t copied = 0;
  for (std::size_t key = from.find(kKey); key != std::string_view::npos;
       key = from.find(kKey, key + kKey.size())) {
    const char before = key == 0 ? ' ' : from[key - 1];
    const bool uriParameter = before == '?' || before == '&';
    if (!uriParameter && !IsSpace(before)) continue;  // a longer word, e.g. "no_password"
    std::size_t at = key + kKey.size();
    while (at < from.size() && IsSpace(from[at])) ++at;
    if (at >= from.size() || from[at] != '=') continue;
    ++at;
    while (at < from.size() && IsSpace(from[at])) ++at;
    const std::size_t end = ValueEnd(from, at, uriParameter);
    if (end == at || from.substr(at, end - at) == "***") continue;
    masked += from.substr(copied, at - copied);
    masked += "***";
    copied = end;
  }
  masked += from.substr(copied);
  return masked;
}

}  // namespace station::records
