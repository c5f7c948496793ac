// The station's text is 8-bit Windows-1252, as the board maker's world is; a view or an export
// that speaks Unicode maps each byte through this one table. Header-only, so that any library
// can use it without linking another.
#pragma once

#include <array>
#include <cstddef>

namespace station {

namespace windows1252_detail {

// 0x80..0x9F; the rest of the code page equals Latin-1.
inline constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace windows1252_detail

// Every byte maps to one character, so a text survives the round trip unchanged: the five bytes
// that Windows-1252 leaves undefined map to the C1 control characters of the same value.
constexpr char32_t UnicodeFromWindows1252(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  return value >= 0x80 && value < 0xA0 ? windows1252_detail::kHighControls[value - 0x80]
                                       : char32_t{value};
}

// The byte of a character; '?' for one that Windows-1252 does not have.
constexpr char Windows1252FromUnicode(char32_t code) {
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<char>(code);
  for (std::size_t i = 0; i < windows1252_detail::kHighControls.size(); ++i) {
    if (windows1252_detail::kHighControls[i] == code) return static_cast<char>(0x80 + i);
  }
  return '?';
}

}  // namespace station
