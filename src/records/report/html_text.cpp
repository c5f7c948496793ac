/*
 * Converts the text to UTF-8 first and then escapes it byte by byte, which leaves longer
 * characters whole, because none of their bytes equals an ASCII character.
 */
#include "records/report/html_text.h"

#include "records/utf8_text.h"

namespace station::records {

std::string HtmlText(std::string_view text) {
  const std::string utf8 = ExportText(text);
  std::string escaped;
  escaped.reserve(utf8.size());
  for (const char ch : utf8) {
    switch (ch) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += ch;
    }
  }
  return escaped;
}

}  // namespace station::records
