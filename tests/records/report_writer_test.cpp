// The report page's own writers: escaping, the charts' shapes against their numbers, the pin map.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "records/report/html_table.h"
#include "records/report/html_text.h"
#include "records/report/pin_map.h"
#include "records/report/report_charts.h"
#include "records/report/svg_writer.h"

namespace station::testing {
namespace {

using records::GroupFigures;
using records::HorizontalBar;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

// Every text between `open` and the next `close`, in order.
std::vector<std::string> Between(const std::string& text, const std::string& open,
                                 const std::string& close) {
  // The search goes on from the start of the text just found, and an opening without its close
  // ends it. `open` must not be empty, or the position would never move forward.
  std::vector<std::string> found;
  for (auto at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
    at += open.size();
    const auto end = text.find(close, at);
    if (end == std::string::npos) break;
    found.push_back(text.substr(at, end - at));
  }
  return found;
}

// The attribute `name` of every `tag` element, in order.
std::vector<std::string> Attributes(const std::string& text, const std::string& tag,
                                    const std::string& name) {
  // The space after the tag keeps "rect" from matching a longer tag name, and the one before the
  // attribute keeps "width" from matching inside "stroke-width".
  std::string open = "<";
  open += tag;
  open += ' ';
  std::string attribute = " ";
  attribute += name;
  attribute += "=\"";
  std::vector<std::string> found;
  for (std::string element : Between(text, open, ">")) {
    // Between() took away the space after the tag, so it is put back for an attribute that comes
    // first. An element without the attribute adds nothing, so the result can be shorter than the
    // list of elements.
    element.insert(0, 1, ' ');
    const auto values = Between(element, attribute, "\"");
    if (!values.empty()) found.push_back(values.front());
  }
  return found;
}

// stoi reads the leading whole number, so "12.5" gives 12, and it throws on text that does not
// start with a number, which fails the test.
std::vector<int> Numbers(const std::vector<std::string>& texts) {
  std::vector<int> numbers;
  for (const std::string& text : texts) numbers.push_back(std::stoi(text));
  return numbers;
}

// The name becomes part of the test's name, so it must be unique in its table and made of letters
// and digits.
struct EscapeCase {
  const char* name;
  std::string text;
  std::string html;
};

class HtmlTextTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(HtmlTextTest, EscapesWhatHtmlWouldRead) {
  EXPECT_EQ(records::HtmlText(GetParam().text), GetParam().html);
}

// Bytes that are valid UTF-8 pass unchanged. A lone E9 or 80 is not valid, so it is read as
// Windows-1252 and written as UTF-8: E9 becomes C3 A9, and 80, the euro sign, becomes E2 82 AC.
const EscapeCase kEscapeCases[] = {
    {"Plain", "bench-3", "bench-3"},
    {"EveryMarkupCharacter", "a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e&#39;f"},
    {"AnEscapeIsEscapedAgain", "&amp;", "&amp;amp;"},
    {"ScriptInAHostName", "</title><script>alert(1)</script>",
     "&lt;/title&gt;&lt;script&gt;alert(1)&lt;/script&gt;"},
    {"Utf8Kept", "caf\xC3\xA9", "caf\xC3\xA9"},
    {"Latin1ReadAsWindows1252", "caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC"},
    {"Empty", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Texts, HtmlTextTest, ::testing::ValuesIn(kEscapeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SvgWriterTest, EscapesTitlesTextsAndItsLabel) {
  records::SvgWriter svg(100, 50, "a \"label\"");
  // A group's text becomes its title element, so it needs escaping as much as drawn text does.
  svg.BeginGroup("<b>'x'</b>");
  svg.Text(1, 2, "a & b", "c");
  svg.EndGroup();
  const std::string drawn = svg.Finish();
  EXPECT_THAT(drawn, HasSubstr("aria-label=\"a &quot;label&quot;\""));
  EXPECT_THAT(drawn, HasSubstr("<title>&lt;b&gt;&#39;x&#39;&lt;/b&gt;</title>"));
  EXPECT_THAT(drawn, HasSubstr(">a &amp; b</text>"));
  EXPECT_THAT(drawn, Not(HasSubstr("<b>")));
}

TEST(HtmlTableTest, EscapesEveryCell) {
  records::HtmlTable table("<caption>", {{"<h>", records::Column::Text}});
  table.Row({"<img src=x onerror=alert(1)>"});
  const std::string html = table.Finish();
  EXPECT_THAT(html, Not(HasSubstr("<img")));
  EXPECT_THAT(html, Not(HasSubstr("<h>")));
  // The table may write a caption tag of its own, so the tag alone proves nothing. Unescaped text
  // would put a second "<" right behind it; escaped text starts with "&lt;".
  EXPECT_THAT(html, Not(HasSubstr("<caption><")));
  EXPECT_THAT(html, HasSubstr("<td>&lt;img src=x onerror=alert(1)&gt;</td>"));
}

TEST(HorizontalBarsTest, LengthsAreProportionalAndTheLongestFillsTheChart) {
  const std::string drawn = records::HorizontalBars(
      {{"a", 0, 40, "40", "a"}, {"b", 0, 10, "10", "b"}, {"c", 30, 10, "75%", "c"}}, "bars");
  // Each bar is its good part, then its bad part.
  const std::vector<int> widths = Numbers(Attributes(drawn, "rect", "width"));
  // A bar gives two rects even when one part is 0. The longest total, 40, takes 540 units, so 10
  // takes 10 / 40 * 540 = 135, and the third bar splits into 405 for its 30 good and 135 for its
  // 10 bad.
  ASSERT_EQ(widths.size(), 6u);
  EXPECT_EQ(widths[0] + widths[1], 540);
  EXPECT_EQ(widths[2] + widths[3], 135);
  EXPECT_EQ(widths[4], 405);
  EXPECT_EQ(widths[5], 135);
}

TEST(HorizontalBarsTest, KeepsEachBarsNumbersInItsTitleAndAfterIt) {
  const std::string drawn =
      records::HorizontalBars({{"Slow DIO pass 1", 0, 7, "7 (70% cumulative)", "seven"}}, "bars");
  EXPECT_THAT(drawn, HasSubstr("<title>seven</title>"));
  EXPECT_THAT(drawn, HasSubstr(">7 (70% cumulative)</text>"));
  EXPECT_THAT(drawn, HasSubstr(">Slow DIO pass 1</text>"));
}

// With no bars there is no longest one to scale by, and the result must still be an svg element.
TEST(HorizontalBarsTest, WithoutBarsDrawsAnEmptyChart) {
  const std::string drawn = records::HorizontalBars({}, "bars");
  EXPECT_THAT(drawn, HasSubstr("<svg"));
  EXPECT_THAT(drawn, Not(HasSubstr("<rect")));
}

TEST(DayChartTest, BarHeightsFollowTheRunsAndTheFailsSitOnThePasses) {
  const std::vector<GroupFigures> days = {
      {"2026-12-14", {100, 90, 10}}, {"2026-12-15", {50, 50, 0}}, {"2026-12-16", {20, 10, 10}}};
  const std::string drawn = records::DayChart(days);
  // Collects every rect of the drawing, so the check below also demands that the chart draws no
  // rects besides the bars. At 150 units for 100 runs, 90 passes give 135 and 10 fails give 15; a
  // day without fails still has a rect of height 0.
  const std::vector<int> heights = Numbers(Attributes(drawn, "rect", "height"));
  // Passes then fails, per day; the busiest day's bar is the strip's full 150 units.
  EXPECT_THAT(heights, ElementsAre(135, 15, 75, 0, 15, 15));
  EXPECT_THAT(drawn, HasSubstr("<title>2026-12-14: 100 runs, 90 passes, 10 fails, yield 90.0%"));
  EXPECT_THAT(drawn, HasSubstr("<title>2026-12-16: 20 runs, 10 passes, 10 fails, yield 50.0%"));
  // The yield line's scale reaches down to the worst day's tens.
  EXPECT_THAT(drawn, HasSubstr(">50%</text>"));
}

TEST(DayChartTest, OneDayIsOneBarWithItsDateAndYield) {
  const std::string drawn = records::DayChart({{"2026-12-16", {1, 1, 0}}});
  // Pins the singular "1 run, 1 pass" against the plural "0 fails".
  EXPECT_THAT(Between(drawn, "<title>", "</title>"),
              ElementsAre("2026-12-16: 1 run, 1 pass, 0 fails, yield 100.0%"));
  EXPECT_THAT(drawn, HasSubstr(">12-16</text>"));
  // One element of any content: a single day still has its yield line.
  EXPECT_THAT(Attributes(drawn, "polyline", "points"), ElementsAre(::testing::_));
}

TEST(DayChartTest, WithoutDaysDrawsOnlyItsAxes) {
  const std::string drawn = records::DayChart({});
  EXPECT_THAT(drawn, Not(HasSubstr("<rect")));
  EXPECT_THAT(drawn, Not(HasSubstr("<polyline")));
}

TEST(DayChartTest, YearsOfDaysKeepEveryBar) {
  std::vector<GroupFigures> days;
  // The date repeats on purpose of width alone: the chart draws the groups as they come and does
  // not merge equal days.
  for (int i = 0; i < 1000; ++i) days.push_back({"2020-01-01", {2, 1, 1}});
  const std::string drawn = records::DayChart(days);
  const std::vector<int> widths = Numbers(Attributes(drawn, "rect", "width"));
  EXPECT_EQ(widths.size(), 2000u);
  // Numbers() cuts fractions off, so a bar narrower than one unit would show up here as 0.
  EXPECT_THAT(widths, ::testing::Each(::testing::Ge(1)));
}

struct CalendarCase {
  const char* name;
  std::vector<std::string> days;
  std::vector<std::string> calendar;
};

class CalendarDaysTest : public ::testing::TestWithParam<CalendarCase> {};

TEST_P(CalendarDaysTest, FillsTheDaysWithoutRuns) {
  std::vector<GroupFigures> days;
  // Given days have 3 runs, so a filled-in day, which must have 0, can be told from them.
  for (const std::string& day : GetParam().days) days.push_back({day, {3, 2, 1}});
  std::vector<std::string> calendar;
  for (const GroupFigures& day : records::CalendarDays(days)) {
    calendar.push_back(day.group);
    const bool given = std::find(GetParam().days.begin(), GetParam().days.end(), day.group) !=
                       GetParam().days.end();
    EXPECT_EQ(day.figures.runs, given ? 3 : 0) << day.group;
  }
  EXPECT_EQ(calendar, GetParam().calendar);
}

// Gaps are filled by the calendar, over a year's end and 29 February 2028. A list with a text that
// is no date, out of order, or spanning more than ten years, such as 2010 to 2026, comes back as
// given.
const CalendarCase kCalendarCases[] = {
    {"AGap", {"2026-12-14", "2026-12-16"}, {"2026-12-14", "2026-12-15", "2026-12-16"}},
    {"NewYear", {"2026-12-31", "2027-01-02"}, {"2026-12-31", "2027-01-01", "2027-01-02"}},
    {"LeapDay", {"2028-02-28", "2028-03-01"}, {"2028-02-28", "2028-02-29", "2028-03-01"}},
    {"OneDay", {"2026-12-16"}, {"2026-12-16"}},
    {"None", {}, {}},
    {"NotDates", {"2026-12-14", "unknown"}, {"2026-12-14", "unknown"}},
    {"OutOfOrder", {"2026-12-16", "2026-12-14"}, {"2026-12-16", "2026-12-14"}},
    {"MoreThanTenYears", {"2010-01-01", "2026-12-16"}, {"2010-01-01", "2026-12-16"}},
};

INSTANTIATE_TEST_SUITE_P(Days, CalendarDaysTest, ::testing::ValuesIn(kCalendarCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PinMapTest, DrawsThe32LinesInPortOrderEachWithItsFigures) {
  records::LinesFigures lines{};
  lines[5] = {0, 3, 0, 0};
  // Stuck high once and in six Fast DIO masks: seven findings, though runs[14] below says six
  // runs. The two are passed separately because one run can add several findings to a line.
  lines[14] = {1, 0, 0, 6};
  lines[30] = {0, 0, 2, 0};
  records::LineRuns runs{};
  runs[5] = 3;
  runs[14] = 6;
  runs[30] = 2;
  const std::string drawn = records::PinMap(lines, runs);
  std::vector<std::string> expected;
  for (int line = 0; line < 32; ++line) expected.push_back(std::to_string(line));
  EXPECT_THAT(Between(drawn, "<title>Line ", " "), ElementsAreArray(expected));
  EXPECT_THAT(Between(drawn, ">Port ", "</text>"), ElementsAre("A", "B", "C", "D"));
  EXPECT_THAT(drawn, HasSubstr("<title>Line 14 (B6): wrong in 6 runs; stuck high in 1 runs, "
                               "stuck low in 0, "
                               "complex errors in 0, held on the cable in 0; in 6 Fast DIO "
                               "mismatch masks</title>"));
  // The letters stand for stuck high, stuck low, complex errors, held on the cable and Fast DIO
  // masks, in that order.
  EXPECT_THAT(drawn, HasSubstr(">H0 L3 C0 D0 F0</text>"));
  // The big number counts runs: line 14's seven findings came from six runs.
  const std::vector<std::string> counts = Between(drawn, "class=\"count ", "</text>");
  ASSERT_EQ(counts.size(), 32u);
  EXPECT_EQ(counts[14], "level4\">6");
  EXPECT_EQ(counts[5], "level2\">3");
  EXPECT_THAT(drawn, HasSubstr(">line 30 \xC2\xB7 D6</text>"));
  // The worst line is the darkest, a clean one the lightest.
  EXPECT_THAT(drawn, HasSubstr("<title>Line 14 (B6)"));
  const std::vector<std::string> shades = Between(drawn, "class=\"cell ", "\"");
  ASSERT_EQ(shades.size(), 32u);
  EXPECT_EQ(shades[14], "level4");
  EXPECT_EQ(shades[0], "level0");
  // Shades are relative to the worst line: its 6 runs give level4, and 3 runs, half of that, give
  // level2.
  EXPECT_EQ(shades[5], "level2");
}

// A worn cable shows on the line where it is worn, though Slow DIO saw no mismatch there.
TEST(PinMapTest, ALineHeldOnTheCableCountsOnItsOwnCell) {
  records::LinesFigures lines{};
  lines[20].held = 4;
  lines[3].stuckLow = 1;
  records::LineRuns runs{};
  runs[20] = 4;
  runs[3] = 1;
  const std::string drawn = records::PinMap(lines, runs);
  EXPECT_THAT(drawn, HasSubstr("<title>Line 20 (C4): wrong in 4 runs; stuck high in 0 runs, "
                               "stuck low in 0, "
                               "complex errors in 0, held on the cable in 4; in 0 Fast DIO "
                               "mismatch masks</title>"));
  EXPECT_THAT(drawn, HasSubstr(">H0 L0 C0 D4 F0</text>"));
  const std::vector<std::string> shades = Between(drawn, "class=\"cell ", "\"");
  ASSERT_EQ(shades.size(), 32u);
  EXPECT_EQ(shades[20], "level4");
  // One run against the worst line's four is a quarter, the lowest shade above clean.
  EXPECT_EQ(shades[3], "level1");
}

TEST(PinMapTest, WithoutFindingsEveryLineIsClean) {
  // The worst line has 0 runs here, so there is nothing to measure the shades against, and each
  // cell must still get level0.
  const std::string drawn = records::PinMap(records::LinesFigures{}, records::LineRuns{});
  EXPECT_THAT(Between(drawn, "class=\"cell ", "\""), ::testing::Each(::testing::Eq("level0")));
}

}  // namespace
}  // namespace station::testing
