// Text as it goes into the report page: record texts (host names, stage names, scenario file
// names) come from outside, so every one is escaped before it reaches HTML or SVG.
#pragma once

#include <string>
#include <string_view>

namespace station::records {

// `& < > " '` as character references, for element content and quoted attribute values alike;
// bytes that are not UTF-8 (a Latin-1 host name) read as Windows-1252, as the panes are, so the
// page is always valid UTF-8.
std::string HtmlText(std::string_view text);

}  // namespace station::records
