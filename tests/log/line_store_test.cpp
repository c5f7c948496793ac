// The compact store behind the detail pane: every edit leaves the same lines a plain list would.
#include "log/line_store.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace station::testing {
namespace {

using Lines = std::vector<std::string>;

// Reads the store back through Count and Line, so a store without lines gives an empty list, which
// differs from a list holding one empty line.
Lines All(const LineStore& store) {
  Lines lines;
  for (int i = 0; i < store.Count(); ++i) lines.push_back(store.Line(i));
  return lines;
}

LineStore Holding(const Lines& lines) {
  LineStore store;
  for (const std::string& line : lines) store.Append(line);
  return store;
}

struct EditCase {
  const char* name;
  // Works on the store in place; a case that also cares about the returned position checks it in
  // here.
  std::function<void(LineStore&)> edit;
  Lines expected;
};

class LineStoreEdits : public ::testing::TestWithParam<EditCase> {};

// Each case starts from the same four lines, with an empty one at index 1 so that edits can begin,
// end or pass over a line without text.
TEST_P(LineStoreEdits, LeaveTheLinesAPlainListWould) {
  LineStore store = Holding({"alpha", "", "gamma", "delta"});
  GetParam().edit(store);
  EXPECT_EQ(All(store), GetParam().expected);
  // The byte count covers text only, nothing for line breaks: the starting lines make 5 + 0 + 5 +
  // 5 = 15. Comparing it after each edit catches a total that drifts although the lines read back
  // correctly.
  std::size_t bytes = 0;
  for (const std::string& line : GetParam().expected) bytes += line.size();
  EXPECT_EQ(store.Bytes(), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineStoreEdits,
    ::testing::Values(
        EditCase{"Append",
                 [](LineStore& s) { s.Append("epsilon"); },
                 {"alpha", "", "gamma", "delta", "epsilon"}},
        EditCase{"Prepend",
                 [](LineStore& s) { s.Prepend("zero"); },
                 {"zero", "alpha", "", "gamma", "delta"}},
        EditCase{"PrependAfterRemovingTheFront",
                 [](LineStore& s) {
                   // The new line has to land directly before "gamma", with nothing of the two
                   // removed lines coming back.
                   s.RemoveFront(2);
                   s.Prepend("notice");
                 },
                 {"notice", "gamma", "delta"}},
        EditCase{"RemoveFront", [](LineStore& s) { s.RemoveFront(3); }, {"delta"}},
        EditCase{"RemoveFrontBeyondTheEnd", [](LineStore& s) { s.RemoveFront(9); }, {}},
        EditCase{"InsertInside",
                 [](LineStore& s) { s.Insert(2, 2, "MM"); },
                 {"alpha", "", "gaMMmma", "delta"}},
        EditCase{"InsertIntoAnEmptyLine",
                 [](LineStore& s) { s.Insert(1, 0, "beta"); },
                 {"alpha", "beta", "gamma", "delta"}},
        EditCase{"InsertPastTheEndIsClamped",
                 [](LineStore& s) { s.Insert(0, 99, "!"); },
                 {"alpha!", "", "gamma", "delta"}},
        EditCase{"InsertASpanOverLines",
                 [](LineStore& s) {
                   EXPECT_EQ(s.Insert({2, 3}, {"1\n2\r3", {1, 3}}), (TextPosition{4, 2}));
                 },
                 {"alpha", "", "gam1", "\n2", "\r3ma", "delta"}},
        EditCase{"InsertASpanIntoAnEmptyLine",
                 [](LineStore& s) {
                   EXPECT_EQ(s.Insert({1, 0}, {"ab", {1}}), (TextPosition{2, 1}));
                 },
                 {"alpha", "a", "b", "gamma", "delta"}},
        EditCase{"InsertABreakAtTheEnd",
                 [](LineStore& s) {
                   EXPECT_EQ(s.Insert({3, 99}, {"", {0}}), (TextPosition{4, 0}));
                 },
                 {"alpha", "", "gamma", "delta", ""}},
        EditCase{"RemoveInsideALine",
                 [](LineStore& s) {
                   // The end column is exclusive: columns 1 to 3 go, leaving "g" and the final
                   // "a".
                   s.Remove({2, 1}, {2, 4});
                 },
                 {"alpha", "", "ga", "delta"}},
        EditCase{"RemoveOverLines",
                 [](LineStore& s) {
                   // What is left of the first line, "alp", joins what is left of the last, "mma";
                   // the line between them disappears.
                   s.Remove({0, 3}, {2, 2});
                 },
                 {"alpmma", "delta"}},
        EditCase{"RemoveALineBreak",
                 [](LineStore& s) {
                   // No character lies in this range, only the break after "alpha". The empty line
                   // merges into it, so the line count drops by one and the byte count stays at
                   // 15.
                   s.Remove({0, 5}, {1, 0});
                 },
                 {"alpha", "gamma", "delta"}},
        EditCase{"RemoveClampedToTheEnd",
                 [](LineStore& s) {
                   s.Remove({2, 2}, {9, 0});
                 },
                 {"alpha", "", "ga"}},
        EditCase{"RemoveBackwardsIsNothing",
                 [](LineStore& s) {
                   // An end before the start is not swapped into a valid range; the edit does
                   // nothing.
                   s.Remove({2, 2}, {1, 0});
                 },
                 {"alpha", "", "gamma", "delta"}},
        EditCase{"RemoveEverythingLeavesNoLine",
                 [](LineStore& s) {
                   // Removing the whole text leaves a count of 0, not one empty line as a joined
                   // remainder would.
                   s.Remove({0, 0}, {3, 5});
                 },
                 {}},
        EditCase{"Clear", [](LineStore& s) { s.Clear(); }, {}},
        EditCase{"ClearThenAppend",
                 [](LineStore& s) {
                   s.Clear();
                   s.Append("again");
                 },
                 {"again"}}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// The end column is exclusive, and the output is appended to what the string already holds, which
// the ">" in front verifies. From 0:3 to 2:2 gives "ha", a break, the empty line, a break and
// "ga". Lines and columns outside the store are clamped, and a range that runs backwards adds
// nothing.
TEST(LineStoreTest, CopiesARangeInOnePassWithTheGivenBreaks) {
  LineStore store = Holding({"alpha", "", "gamma"});
  struct Case {
    int fromLine;
    std::size_t fromColumn;
    int toLine;
    std::size_t toColumn;
    std::string expected;
  };
  for (const Case& c :
       {Case{0, 1, 0, 3, "lp"}, Case{0, 3, 2, 2, "ha\n\nga"}, Case{0, 0, 2, 99, "alpha\n\ngamma"},
        Case{-5, 0, 9, 99, "alpha\n\ngamma"}, Case{2, 4, 2, 1, ""}}) {
    std::string out = ">";
    store.AppendText(out, c.fromLine, c.fromColumn, c.toLine, c.toColumn, '\n');
    EXPECT_EQ(out, ">" + c.expected) << c.fromLine << ":" << c.fromColumn;
  }
}

TEST(LineStoreTest, AFrontThatMovesManyTimesKeepsEveryLine) {
  // The pane at its limit: append one, drop one, put a notice in front, over and over.
  LineStore store;
  for (int n = 0; n < 1000; ++n) {
    // The first three passes only fill the store. At n = 3 it holds 0, 1, 2: two removals leave
    // "2", then the notice goes in front and "3" behind. From then on each pass drops the previous
    // notice and the oldest number, so the store ends each pass with three lines.
    if (n >= 3) {
      store.RemoveFront(1);
      store.RemoveFront(1);
      store.Prepend("notice " + std::to_string(n));
    }
    store.Append(std::to_string(n));
  }
  EXPECT_EQ(All(store), (Lines{"notice 999", "998", "999"}));
}

}  // namespace
}  // namespace station::testing
