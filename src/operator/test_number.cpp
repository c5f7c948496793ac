/*
 * Judges the test number's text at two moments: a check of its characters while it is typed, and a
 * full read once it is committed, which strips blanks and one sign before the digits are read.
 * Text that may be typed can still hold no number, such as a lone "-".
 */
#include "operator/test_number.h"

#include <algorithm>
#include <climits>

#include "operator/operator_model.h"
#include "text/number_text.h"

namespace station {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool IsSign(char c) {
  return c == '+' || c == '-';
}

}  // namespace

bool TestNumberTypeable(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!(c >= '0' && c <= '9') && !(i == 0 && IsSign(c))) return false;
  }
  return true;
}

std::optional<int> WholeNumber(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  const bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && IsSign(text.front())) text.remove_prefix(1);
  const std::optional<int> digits = ReadDigits<int>(text, 0, INT_MAX);
  if (!digits) return std::nullopt;
  // The digits were read within 0..INT_MAX, so negating them cannot overflow.
  return negative ? -*digits : *digits;
}

int CommittedTestNumber(std::string_view text) {
  const std::optional<int> number = WholeNumber(text);
  return number ? std::clamp(*number, kTestNumberMin, kTestNumberMax) : 0;
}

}  // namespace station
