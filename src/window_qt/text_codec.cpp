#include "window_qt/text_codec.h"

#include "log/windows1252.h"

namespace station {

QString FromWindows1252(std::string_view text) {
  // Written in place: a copied selection can be tens of megabytes.
  QString result(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
  QChar* out = result.data();
  for (const char ch : text) *out++ = QChar(static_cast<char16_t>(UnicodeFromWindows1252(ch)));
  return result;
}

std::string ToWindows1252(const QString& text) {
  std::string result;
  result.reserve(static_cast<std::size_t>(text.size()));
  for (const QChar ch : text) result.push_back(Windows1252FromUnicode(ch.unicode()));
  return result;
}

}  // namespace station
