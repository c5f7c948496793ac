// The operator model's words as Qt shows them.
#pragma once

#include <QString>
#include <string_view>

namespace station {

// The model's captions are UTF-8 (ASCII but for the caption's dash).
inline QString Words(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace station
