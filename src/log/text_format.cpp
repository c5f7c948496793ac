#include "log/text_format.h"

#include <cstdio>

namespace station {

std::string Hex(std::uint32_t value, int minDigits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*X", minDigits, static_cast<unsigned>(value));
  return buffer;
}

}  // namespace station
