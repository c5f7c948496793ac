// The station's texts are 8-bit Windows-1252; Qt's are Unicode. This is the one place where the
// two meet.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace station {

// Every byte maps to one character, so a text survives the round trip unchanged (the five bytes
// that Windows-1252 leaves undefined map to the C1 control characters of the same value).
QString FromWindows1252(std::string_view text);
// Characters outside Windows-1252 become '?'.
std::string ToWindows1252(const QString& text);

}  // namespace station
