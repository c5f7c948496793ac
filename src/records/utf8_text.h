// The station's text is Windows-1252, as the board maker's world is; exports are UTF-8. Each
// byte maps through the one code-page table (log/windows1252.h).
#pragma once

#include <string>
#include <string_view>

namespace station::records {

std::string Utf8FromWindows1252(std::string_view text);

// The way back for text that came from Windows-1252; a character Windows-1252 does not have
// becomes '?'. Bytes that are not UTF-8 are kept as they are.
std::string Windows1252FromUtf8(std::string_view text);

bool IsUtf8(std::string_view text);

// Text as it goes out: UTF-8 as it is; any other bytes (a Latin-1 file name) read as
// Windows-1252, as the panes are.
std::string ExportText(std::string_view text);

}  // namespace station::records
