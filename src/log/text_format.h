// Number formats of the station's texts.
#pragma once

#include <cstdint>
#include <string>

namespace station {

// Upper-case hexadecimal without prefix, zero-padded to at least `minDigits` digits.
std::string Hex(std::uint32_t value, int minDigits = 1);

}  // namespace station
