// What an import takes: a line that reads as a record may still hold values that no station
// writes (a start time of "yesterday", a duration of centuries, a board index past the last
// board); such a record is refused, with the first value that is not a record's.
#pragma once

#include <optional>
#include <string>

#include "records/run_record.h"

namespace station::records {

// The longest run a record may hold: a run takes minutes; a day is far beyond any.
inline constexpr std::int64_t kLongestRunMs = 24LL * 60 * 60 * 1000;

// Why `record` is not one a station could have written, in a few words naming the field (e.g.
// `started: "yesterday" is not a UTC time as records keep it, such as 2026-12-16T06:04:46.123Z`);
// nothing when every value is a record's.
std::optional<std::string> ImportProblem(const RunRecord& record);

}  // namespace station::records
