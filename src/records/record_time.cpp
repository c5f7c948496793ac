#include "records/record_time.h"

#include <cstdio>

namespace station::records {

namespace {

using std::chrono::milliseconds;

// In milliseconds, as the records keep times: the system clock's own unit (nanoseconds here)
// ends in year 2262, so a date such as 9999-12-31 would wrap around in it.
using Instant = std::chrono::sys_time<milliseconds>;

struct ParsedTime {
  Instant first;         // the first instant the text names
  milliseconds span{0};  // how long it lasts: a whole day for a date, 1 ms for a time
};

// Reads `count` digits at `at`; empty when they are not all digits.
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

bool Is(std::string_view text, std::size_t at, char ch) {
  return at < text.size() && text[at] == ch;
}

std::optional<ParsedTime> Parse(std::string_view text) {
  const auto year = Digits(text, 0, 4);
  const auto month = Digits(text, 5, 2);
  const auto day = Digits(text, 8, 2);
  if (!year || !month || !day || !Is(text, 4, '-') || !Is(text, 7, '-')) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year{*year},
                                         std::chrono::month{static_cast<unsigned>(*month)},
                                         std::chrono::day{static_cast<unsigned>(*day)}};
  if (!date.ok()) return std::nullopt;
  const Instant midnight = std::chrono::sys_days{date};
  if (text.size() == 10) return ParsedTime{midnight, std::chrono::hours(24)};

  if (!Is(text, 10, 'T') && !Is(text, 10, 't') && !Is(text, 10, ' ')) return std::nullopt;
  const auto hour = Digits(text, 11, 2);
  const auto minute = Digits(text, 14, 2);
  if (!hour || !minute || !Is(text, 13, ':') || *hour > 23 || *minute > 59) return std::nullopt;
  std::size_t at = 16;
  int second = 0;
  long fractionMs = 0;
  if (Is(text, at, ':')) {
    const auto seconds = Digits(text, at + 1, 2);
    if (!seconds || *seconds > 59) return std::nullopt;
    second = *seconds;
    at += 3;
    if (Is(text, at, '.') || Is(text, at, ',')) {
      ++at;
      int scale = 100;
      const std::size_t start = at;
      while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        fractionMs += (text[at] - '0') * scale;
        scale /= 10;
        ++at;
      }
      if (at == start) return std::nullopt;
    }
  }
  milliseconds offset{0};
  if (Is(text, at, 'Z') || Is(text, at, 'z')) {
    ++at;
  } else if (Is(text, at, '+') || Is(text, at, '-')) {
    const int sign = text[at] == '-' ? -1 : 1;
    const auto offsetHours = Digits(text, at + 1, 2);
    const std::size_t minutesAt = Is(text, at + 3, ':') ? at + 4 : at + 3;
    const auto offsetMinutes = Digits(text, minutesAt, 2);
    if (!offsetHours || !offsetMinutes || *offsetHours > 23 || *offsetMinutes > 59) {
      return std::nullopt;
    }
    offset = sign * (std::chrono::hours(*offsetHours) + std::chrono::minutes(*offsetMinutes));
    at = minutesAt + 2;
  }
  if (at != text.size()) return std::nullopt;
  const Instant local = midnight + std::chrono::hours(*hour) + std::chrono::minutes(*minute) +
                        std::chrono::seconds(second) + milliseconds(fractionMs);
  return ParsedTime{local - offset, milliseconds(1)};
}

std::string FormatInstant(Instant ms) {
  const auto day = std::chrono::floor<std::chrono::days>(ms);
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss clock{ms - day};
  char text[32];
  std::snprintf(
      text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
      static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
      static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
  return text;
}

// A filter's bound in the records' text form. The records' times are four-digit years, so text
// order is time order only there: an instant past 9999 (--until 9999-12-31 ends in year 10000)
// is a bound past every record, one before year 0 a bound before every record.
std::string Bound(Instant time) {
  const std::chrono::year year =
      std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(time)}.year();
  if (year > std::chrono::year{9999}) return "9999-12-31T24:00:00.000Z";
  if (year < std::chrono::year{0}) return "0000-01-01T00:00:00.000Z";
  return FormatInstant(time);
}

}  // namespace

std::string FormatUtc(TimePoint time) {
  return FormatInstant(std::chrono::floor<milliseconds>(time));
}

std::optional<std::string> SinceBound(std::string_view text) {
  const auto parsed = Parse(text);
  if (!parsed) return std::nullopt;
  return Bound(parsed->first);
}

std::optional<std::string> UntilBound(std::string_view text) {
  const auto parsed = Parse(text);
  if (!parsed) return std::nullopt;
  return Bound(parsed->first + parsed->span);
}

std::string DayOf(const std::string& utcTime) {
  return utcTime.substr(0, 10);
}

}  // namespace station::records
