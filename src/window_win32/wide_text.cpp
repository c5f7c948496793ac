/*
 * Converts between UTF-16 and two byte encodings: UTF-8 through the Win32 conversion calls,
 * Windows-1252 one character at a time through the log code's mapping functions.
 */
#include "window_win32/wide_text.h"

#include <windows.h>

#include "log/windows1252.h"

namespace station::win32 {

std::wstring FromUtf8(std::string_view text) {
  // MultiByteToWideChar fails on a length of zero, so empty text returns before it.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // The first call only counts UTF-16 units, the second fills the string. With an explicit length
  // no terminator is counted: a two-byte "é" gives 1.
  const int wide = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring result(static_cast<std::size_t>(wide), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, result.data(), wide);
  return result;
}

std::string ToUtf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, result.data(), bytes, nullptr, nullptr);
  return result;
}

std::wstring FromWindows1252(std::string_view text) {
  // Every character of the code page lies in the basic plane: one UTF-16 unit each.
  std::wstring result;
  result.reserve(text.size());
  for (const char ch : text) result.push_back(static_cast<wchar_t>(UnicodeFromWindows1252(ch)));
  return result;
}

std::string ToWindows1252(std::wstring_view text) {
  std::string result;
  result.reserve(text.size());
  // Goes unit by unit, so a surrogate pair reaches the mapping as two separate values.
  for (const wchar_t ch : text) result.push_back(Windows1252FromUnicode(static_cast<char32_t>(ch)));
  return result;
}

}  // namespace station::win32
