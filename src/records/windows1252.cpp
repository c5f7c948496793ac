/*
 * Converts between Windows-1252 and UTF-8 with a table of its own for the bytes 0x80 to 0x9F; the
 * other bytes equal their code points. Utf8FromWindows1252 looks a byte up by its offset in the
 * table, and Windows1252FromUtf8 searches the same table for the code point, so the two directions
 * stay in step. DecodeUtf8 serves both the way back and IsUtf8, on which ExportText bases its
 * choice.
 */
#include "records/windows1252.h"

#include <array>
#include <cstdint>
#include <utility>

namespace station::records {

namespace {

// 0x80..0x9F; the five bytes Windows-1252 leaves undefined pass as their C1 code points.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// No four-byte form is needed: the largest code point passed in is 0x2122, from the table.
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
  for (const char ch : text) {
    const auto byte = static_cast<std::uint8_t>(ch);
    // Byte 0x80 takes entry 0, 0x20AC; byte 0xE9 is its own code point and becomes C3 A9.
    AppendUtf8(out, byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : char32_t{byte});
  }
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
  // Checked before the loop, which would otherwise read past the end of the view.
  if (at + length > text.size()) return {0, 0};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return {0, 0};
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  // ED A0 80 has well-formed bytes but decodes to 0xD800, a surrogate, and is refused here.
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
  // Plain ASCII counts as UTF-8 and reads the same either way. One invalid sequence makes the
  // whole text convert as Windows-1252.
  return IsUtf8(text) ? std::string(text) : Utf8FromWindows1252(text);
}

std::string Windows1252FromUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto [code, length] = DecodeUtf8(text, at);
    if (length == 0) {
      out += text[at++];
      continue;
    }
    at += length;
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
      out += static_cast<char>(code);
      continue;
    }
    char mapped = '?';
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
      // The position gives the byte: 0x2122 is entry 25, so it becomes 0x99. A code point that
      // matches no entry, such as 0x0100, leaves the '?'.
      if (kHighControls[i] == code) mapped = static_cast<char>(0x80 + i);
    }
    out += mapped;
  }
  return out;
}

}  // namespace station::records
