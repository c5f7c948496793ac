// The model's texts as the wide Win32 calls take them, and back.
#pragma once

#include <string>
#include <string_view>

namespace station::win32 {

// Captions are UTF-8 (ASCII but for the caption's dash).
std::wstring FromUtf8(std::string_view text);
// A field's text as the records keep it (a serial, a name).
std::string ToUtf8(std::wstring_view text);
// Pane lines and labels are Windows-1252, one byte a character.
std::wstring FromWindows1252(std::string_view text);
std::string ToWindows1252(std::wstring_view text);

}  // namespace station::win32
