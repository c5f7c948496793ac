// The board's four 8-bit ports, A..D, named once: the port masks of a DIO configuration (which
// ports drive, which float) have one bit a port, and the 32-bit DIO word holds port A in its
// lowest byte and port D in its highest.
#pragma once

#include <cstdint>

namespace station {

// Port masks: bit n is port A+n.
inline constexpr std::uint8_t kPortA = 1;
inline constexpr std::uint8_t kPortB = 2;
inline constexpr std::uint8_t kPortC = 4;
inline constexpr std::uint8_t kPortD = 8;
inline constexpr std::uint8_t kPortsAbc = kPortA | kPortB | kPortC;
// Tristate masks: every port floats, or none does.
inline constexpr std::uint8_t kAllPortsTristated = 0xFF;
inline constexpr std::uint8_t kNoPortTristated = 0x00;

// The DIO word's lines of ports A..C, and of port D.
inline constexpr std::uint32_t kLinesAbc = 0x00FFFFFF;
inline constexpr std::uint32_t kLinesD = 0xFF000000;

}  // namespace station
