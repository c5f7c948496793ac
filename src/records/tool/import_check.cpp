/*
 * Checks a run record's values against the ranges a station can write and returns a message about
 * the first one outside them. ImportProblem asks three helpers in turn, for the identity, the
 * options and the findings, and stops at the first that answers; an empty result means the checks
 * passed. The messages are built by Said as field, value and reason. Nothing here changes the
 * record.
 */
#include "records/tool/import_check.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "records/record_time.h"
#include "records/record_uuid.h"

namespace station::records {

namespace {

constexpr std::uint32_t kNoBoard = 0xFFFFFFFFu;
// The boards a station can see, numbered from 0, as the board maker's library counts them.
constexpr std::uint32_t kLastBoard = 31;
// The clock slider's range.
constexpr std::uint32_t kSlowestClockMHz = 1;
constexpr std::uint32_t kFastestClockMHz = 40;
// The stream tests, 0 to 3, and the two Slow DIO passes.
constexpr int kLastTest = 3;

// Text built in steps: GCC 12 misreads a literal plus a temporary at -O3.
std::string Said(const char* field, const std::string& value, const char* what) {
  std::string text = field;
  text += ": ";
  text += value;
  text += ' ';
  text += what;
  return text;
}

// Exactly the form FormatUtc writes: reading it back as a time gives the same text.
bool IsRecordTime(const std::string& text) {
  // The form has exactly 24 characters, so "yesterday" with its 9 is refused before it is read as
  // a time.
  return text.size() == 24 && SinceBound(text) == text;
}

// The no-board value passes beside 0 to 31, so a run recorded without a board is accepted, while
// index 32 is refused.
bool IsBoard(std::uint32_t index) {
  return index == kNoBoard || index <= kLastBoard;
}

std::optional<std::string> IdentityProblem(const RunIdentity& who) {
  // An empty UUID is accepted; only one that is filled in has to have the right form.
  if (!who.uuid.empty() && !IsUuid(who.uuid)) {
    return Said("uuid", "\"" + who.uuid + "\"", "is not a UUID (8-4-4-4-12 hexadecimal digits)");
  }
  // The pairs hold pointers, so the times are not copied. A bad start is reported before a bad
  // end.
  for (const auto& [field, time] : {std::pair{"started", &who.started}, {"ended", &who.ended}}) {
    if (!IsRecordTime(*time)) {
      return Said(field, "\"" + *time + "\"",
                  "is not a UTC time as records keep it, such as 2026-12-16T06:04:46.123Z");
    }
  }
  // Both limits are allowed: 0 and 86400000 pass, 86400001 does not. The length is not compared
  // with the start and end times.
  if (who.durationMs < 0 || who.durationMs > kLongestRunMs) {
    return Said("duration_ms", std::to_string(who.durationMs),
                "is not a run's length (0 to 86400000 ms, a day)");
  }
  return std::nullopt;
}

std::optional<std::string> OptionsProblem(const RunOutcome& run) {
  for (const auto& [field, board] :
       {std::pair{"reference index", run.reference.index}, {"uut index", run.uut.index}}) {
    if (!IsBoard(board)) return Said(field, std::to_string(board), "is not a board (0 to 31)");
  }
  const std::uint32_t clock = run.options.clockMHz;
  if (clock < kSlowestClockMHz || clock > kFastestClockMHz) {
    return Said("clock_mhz", std::to_string(clock), "is not a clock of the slider (1 to 40)");
  }
  // Holds the tests met so far, to find repeats: 0, 2, 2 is refused at the second 2. The order is
  // free, and an empty list passes.
  std::vector<int> seen;
  for (const int test : run.options.tests) {
    if (test < 0 || test > kLastTest || std::count(seen.begin(), seen.end(), test) != 0) {
      return Said("tests", std::to_string(test), "is not a stream test (0 to 3, each once)");
    }
    seen.push_back(test);
  }
  return std::nullopt;
}

std::optional<std::string> FindingsProblem(const RunOutcome& run) {
  // The board matters only when a thread locked up; otherwise its index is not looked at.
  if (run.lockUp.threads != LockedThreads::None && !IsBoard(run.lockUp.board)) {
    return Said("lock_up board", std::to_string(run.lockUp.board), "is not a board (0 to 31)");
  }
  for (const SlowDioPassOutcome& pass : run.slowDio) {
    if (pass.pass != 1 && pass.pass != 2) {
      return Said("slow_dio pass", std::to_string(pass.pass), "is not a Slow DIO pass (1 or 2)");
    }
    // Zero mismatches is a valid count; only a negative number is refused.
    if (pass.mismatches < 0) {
      return Said("slow_dio mismatches", std::to_string(pass.mismatches), "is not a count");
    }
  }
  for (const FastDioTestOutcome& test : run.fastDio) {
    if (test.test < 0 || test.test > kLastTest) {
      return Said("fast_dio test", std::to_string(test.test), "is not a stream test (0 to 3)");
    }
    if (test.mismatches < 0) {
      return Said("fast_dio mismatches", std::to_string(test.mismatches), "is not a count");
    }
  }
  if (run.fifo && (run.fifo->measuredBytes < 0 || run.fifo->expectedBytes < 0)) {
    // At least one of the two is negative here, so the smaller is sure to be an offending value:
    // measured 4096 and expected -1 reports -1.
    return Said("fifo_check",
                std::to_string(std::min(run.fifo->measuredBytes, run.fifo->expectedBytes)),
                "is not a number of bytes");
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ImportProblem(const RunRecord& record) {
  if (auto problem = IdentityProblem(record.identity)) return problem;
  if (auto problem = OptionsProblem(record.outcome)) return problem;
  return FindingsProblem(record.outcome);
}

}  // namespace station::records
