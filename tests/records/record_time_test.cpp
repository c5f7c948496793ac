// Dates as a test engineer types them, and the bounds they give a filter.
#include <gtest/gtest.h>

#include "records/record_time.h"

namespace station::records {
namespace {

// Runs a table of typed dates through SinceBound and UntilBound and compares both results with UTC
// text, then checks FormatUtc by itself. Each row of the table becomes one run of BoundTest. A row
// holds either both bounds or neither, and a null since alone selects the branch that expects
// refusal.
struct BoundCase {
  const char* text;
  const char* since;  // nullptr: refused
  const char* until;
};

// A bare day reaches to the next midnight, while a date with a time covers one millisecond: 08:30
// gives 08:30:00.000 up to 08:30:00.001. Offsets are taken off to reach UTC, so 23:00 at -02:30
// becomes 01:30 of the next day. The bound 9999-12-31T24:00 keeps a four-digit year and still
// sorts, as text, after 23:59:59.999.
const BoundCase kBoundCases[] = {
    {"2026-12-16", "2026-12-16T00:00:00.000Z", "2026-12-17T00:00:00.000Z"},
    {"2026-12-31", "2026-12-31T00:00:00.000Z", "2027-01-01T00:00:00.000Z"},
    {"2028-02-29", "2028-02-29T00:00:00.000Z", "2028-03-01T00:00:00.000Z"},
    {"2026-12-16T08:30", "2026-12-16T08:30:00.000Z", "2026-12-16T08:30:00.001Z"},
    {"2026-12-16T08:30:15Z", "2026-12-16T08:30:15.000Z", "2026-12-16T08:30:15.001Z"},
    {"2026-12-16T08:30:15.25Z", "2026-12-16T08:30:15.250Z", "2026-12-16T08:30:15.251Z"},
    {"2026-12-16T00:30:00+01:00", "2026-12-15T23:30:00.000Z", "2026-12-15T23:30:00.001Z"},
    {"2026-12-16T23:00:00-0230", "2026-12-17T01:30:00.000Z", "2026-12-17T01:30:00.001Z"},
    {"2026-12-16 08:30:00", "2026-12-16T08:30:00.000Z", "2026-12-16T08:30:00.001Z"},
    // The ends of the records' four-digit years: past them, a bound past or before every record.
    {"9999-12-31", "9999-12-31T00:00:00.000Z", "9999-12-31T24:00:00.000Z"},
    {"9999-12-31T23:00-05:00", "9999-12-31T24:00:00.000Z", "9999-12-31T24:00:00.000Z"},
    {"0000-01-01T00:30+01:00", "0000-01-01T00:00:00.000Z", "0000-01-01T00:00:00.000Z"},
    {"2026-02-30", nullptr, nullptr},
    {"2026-13-01", nullptr, nullptr},
    {"2026-1-01", nullptr, nullptr},
    {"16/12/2026", nullptr, nullptr},
    {"2026-12-16T24:00", nullptr, nullptr},
    {"2026-12-16T08:30:00.Z", nullptr, nullptr},
    {"2026-12-16T08:30:00Zjunk", nullptr, nullptr},
    {"", nullptr, nullptr},
    {"yesterday", nullptr, nullptr},
};

class BoundTest : public ::testing::TestWithParam<BoundCase> {};

TEST_P(BoundTest, GivesTheFirstInstantAndTheOneAfterTheLast) {
  const BoundCase& c = GetParam();
  const auto since = SinceBound(c.text);
  const auto until = UntilBound(c.text);
  if (c.since == nullptr) {
    EXPECT_FALSE(since);
    EXPECT_FALSE(until);
    return;
  }
  // Fatal checks, because the comparisons below dereference both results.
  ASSERT_TRUE(since);
  ASSERT_TRUE(until);
  EXPECT_EQ(*since, c.since);
  EXPECT_EQ(*until, c.until);
}

// The index counts from zero, so a row inserted in the middle renumbers the tests after it.
INSTANTIATE_TEST_SUITE_P(Dates, BoundTest, ::testing::ValuesIn(kBoundCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(FormatUtc, WritesMillisecondsAndZ) {
  // The 46123 milliseconds must carry into seconds: 06:04 plus 46.123 s reads 06:04:46.123.
  const TimePoint time = std::chrono::sys_days{std::chrono::year{2026} / 12 / 16} +
                         std::chrono::hours(6) + std::chrono::minutes(4) +
                         std::chrono::milliseconds(46123);
  EXPECT_EQ(FormatUtc(time), "2026-12-16T06:04:46.123Z");
}

}  // namespace
}  // namespace station::records
