// Number formats of the station's texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace station {

// Upper-case hexadecimal without prefix, zero-padded to at least `minDigits` digits.
std::string Hex(std::uint32_t value, int minDigits = 1);

// A text from outside (a file, a command line) cut to at most `length` bytes, never inside a UTF-8
// sequence, with "..." after it when cut: messages quote it without repeating all of it.
std::string Shortened(std::string text, std::size_t length);

}  // namespace station
