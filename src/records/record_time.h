// Times as the records keep them: UTC, ISO 8601 with milliseconds, so that text order is time
// order; and the dates a test engineer types to the records tool.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace station::records {

using TimePoint = std::chrono::system_clock::time_point;

// 2026-12-16T06:04:46.123Z
std::string FormatUtc(TimePoint time);

// A date (YYYY-MM-DD, a whole UTC day) or a full ISO 8601 time (YYYY-MM-DDTHH:MM[:SS[.fff]] with
// Z or an offset such as +02:00; none means UTC), as the bound of a filter: `since` gives the
// first instant it names (inclusive), `until` the instant after the last one (exclusive), so that
// --until 2026-12-16 takes in the whole day. Empty for text that is no such date.
std::optional<std::string> SinceBound(std::string_view text);
std::optional<std::string> UntilBound(std::string_view text);

// The UTC day of a record's time: its first ten characters.
std::string DayOf(const std::string& utcTime);

}  // namespace station::records
