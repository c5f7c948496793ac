/*
 * Builds short pieces of text for messages from its arguments alone.
 */
#include "log/text_format.h"

#include <cstdio>

namespace station {

std::string Hex(std::uint32_t value, int minDigits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*X", minDigits, static_cast<unsigned>(value));
  return buffer;
}

std::string Shortened(std::string text, std::size_t length) {
  if (text.size() <= length) return text;
  // text[end] is the first byte cut; while it is a continuation byte, the cut moves back to its
  // sequence's first byte.
  std::size_t end = length;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u) --end;
  text.resize(end);
  return text + "...";
}

}  // namespace station
