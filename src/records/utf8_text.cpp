/*
 * Converts text between Windows-1252 and UTF-8 and decides which of the two a run of bytes is.
 * Going out, each byte is mapped to a code point and encoded; coming back, DecodeUtf8 reads one
 * character at a time and the code-page table maps it. IsUtf8 uses the same decoder, so ExportText
 * and the way back agree on what is valid.
 */
#include "records/utf8_text.h"

#include <cstdint>
#include <utility>

#include "log/windows1252.h"

namespace station::records {

namespace {

// Three bytes are the longest form needed, as no Windows-1252 character lies above 0xFFFF. 0x20AC,
// the euro sign, becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

std::string Utf8FromWindows1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char byte : text) AppendUtf8(out, UnicodeFromWindows1252(byte));
  return out;
}

namespace {

// The code point at `at` and its length in bytes; length 0 when the bytes there are not UTF-8
// (overlong forms and surrogates included).
std::pair<char32_t, std::size_t> DecodeUtf8(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t first = byte(at);
  if (first < 0x80) return {first, 1};
  std::size_t length = 0;
  char32_t code = 0;
  char32_t least = 0;
  if ((first & 0xE0) == 0xC0) {
    length = 2, code = first & 0x1F, least = 0x80;
  } else if ((first & 0xF0) == 0xE0) {
    length = 3, code = first & 0x0F, least = 0x800;
  } else if ((first & 0xF8) == 0xF0) {
    length = 4, code = first & 0x07, least = 0x10000;
  } else {
    return {0, 0};
  }
  // A character cut off by the end of the text is refused before its missing bytes are read.
  if (at + length > text.size()) return {0, 0};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return {0, 0};
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  // `least` catches overlong forms: C0 80 decodes to 0, below 0x80, and is refused.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {0, 0};
  return {code, length};
}

}  // namespace

bool IsUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto [code, length] = DecodeUtf8(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string ExportText(std::string_view text) {
  return IsUtf8(text) ? std::string(text) : Utf8FromWindows1252(text);
}

std::string Windows1252FromUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto [code, length] = DecodeUtf8(text, at);
    if (length == 0) {
      // Stepping a single byte lets decoding resume at the next valid character.
      out += text[at++];
      continue;
    }
    at += length;
    out += Windows1252FromUnicode(code);
  }
  return out;
}

}  // namespace station::records
