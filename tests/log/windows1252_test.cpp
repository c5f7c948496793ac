// The one code-page table: each byte to its character and back.
#include "log/windows1252.h"

#include <gtest/gtest.h>

namespace station {
namespace {

struct Mapping {
  unsigned char byte;
  char32_t code;
};

TEST(Windows1252Test, MapsEachKindOfByteBothWays) {
  // 0x80 to 0x9F is where the code page departs from Unicode's numbering; 0x81 has no character
  // there and keeps its own number. From 0xA0 up, byte and code are equal.
  for (const Mapping m : {Mapping{'A', U'A'}, Mapping{0x00, 0x0000}, Mapping{0x80, 0x20AC},
                          Mapping{0x81, 0x0081}, Mapping{0x8A, 0x0160}, Mapping{0x9F, 0x0178},
                          Mapping{0xA0, 0x00A0}, Mapping{0xE9, 0x00E9}, Mapping{0xFF, 0x00FF}}) {
    SCOPED_TRACE(static_cast<int>(m.byte));
    EXPECT_EQ(UnicodeFromWindows1252(static_cast<char>(m.byte)), m.code);
    // Plain char may be signed: without the cast 0xE9 would compare as -23 against 233.
    EXPECT_EQ(static_cast<unsigned char>(Windows1252FromUnicode(m.code)), m.byte);
  }
}

TEST(Windows1252Test, EveryByteSurvivesTheRoundTrip) {
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    EXPECT_EQ(Windows1252FromUnicode(UnicodeFromWindows1252(c)), c) << byte;
  }
}

TEST(Windows1252Test, ACharacterItDoesNotHaveBecomesAQuestionMark) {
  // Codes cut down to their low byte would give 0x00, 0x2D and 0x00 here, not a question mark.
  for (const char32_t code : {char32_t{0x0100}, char32_t{0x4E2D}, char32_t{0x1F600}}) {
    EXPECT_EQ(Windows1252FromUnicode(code), '?') << static_cast<unsigned>(code);
  }
}

}  // namespace
}  // namespace station
