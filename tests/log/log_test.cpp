/*
 * Follows text from a log call into the panes: it is split at CR LF and either appended at once or
 * queued until a flush moves it over. Logging a line hands back an index, which a later mark uses
 * to add PASS or FAIL to that line. The index carries the pane's generation beside the line
 * number, because numbers are reused once a pane is cleared. The fixture gives each test new
 * panes, and the bounded pane has a test of its own.
 */
#include "log/log.h"

#include <gtest/gtest.h>

#include "log/memory_pane.h"
#include "log/text_lines.h"

namespace station {
namespace {

using Lines = std::vector<std::string>;

// Each CR LF separates two pieces, so a text with n of them gives n + 1 lines, and an empty text
// still gives one. A CR or LF on its own stays inside its line.
TEST(SplitLineViews, BreaksOnlyAtCrLf) {
  const std::pair<std::string, Lines> table[] = {
      {"", {""}},
      {"one", {"one"}},
      {"a\r\nb", {"a", "b"}},
      {"\r\nTest 0", {"", "Test 0"}},
      {"line\r\n", {"line", ""}},
      {"\r\n", {"", ""}},
      {"tab\tstays\r\n\r\nx", {"tab\tstays", "", "x"}},
      {"lone\rcr\nlf", {"lone\rcr\nlf"}},
  };
  for (const auto& [text, lines] : table) {
    const std::vector<std::string_view> views = SplitLineViews(text);
    EXPECT_EQ(Lines(views.begin(), views.end()), lines) << text;
  }
}

class LogTest : public ::testing::Test {
 protected:
  MemoryPane result;
  MemoryPane detail{Lines{"Memo1"}};
  Log log{result, detail};
};

TEST_F(LogTest, LogLineReturnsTheFirstLineProduced) {
  EXPECT_EQ(log.LogLine("").index, 0);
  // The trailing break makes two lines, "head" at 1 and an empty one at 2, so the next text starts
  // at 3.
  EXPECT_EQ(log.LogLine("head\r\n").index, 1);
  EXPECT_EQ(log.LogLine("next").index, 3);
  EXPECT_EQ(result.Lines(), (Lines{"", "head", "", "next"}));
}

TEST_F(LogTest, MarkOnTheEmptyLineAboveATextThatBeginsWithCrLf) {
  log.LogLine("Fast DIO: ");
  const auto line = log.LogLine("\r\nTest 0 => Test board writing to reference board.");
  // The flag means failed, so false writes PASS. The index points at the empty line made by the
  // leading break, not at the description below it.
  log.MarkLine(line, false);
  EXPECT_EQ(result.Lines(),
            (Lines{"Fast DIO: ", "PASS", "Test 0 => Test board writing to reference board."}));
}

TEST_F(LogTest, MarkJoinsTheLinesOwnText) {
  const auto basic = log.LogLine("Basic Config: ");
  const auto overall = log.LogLine("Overall:");
  // The mark is appended as it is: the space in "Basic Config: " comes from the caller, and
  // "Overall:" without one becomes "Overall:PASS".
  log.MarkLine(basic, true);
  log.MarkLine(overall, false);
  EXPECT_EQ(result.Lines(), (Lines{"Basic Config: FAIL", "Overall:PASS"}));
}

TEST_F(LogTest, MarkOutsideThePaneChangesNothing) {
  log.LogLine("only");
  // A default index, one just past the last line and a negative one. The last two carry the
  // current generation, so only their line number can rule them out.
  log.MarkLine(LineIndex{}, true);
  log.MarkLine(LineIndex{1, result.Generation()}, true);
  log.MarkLine(LineIndex{-5, result.Generation()}, true);
  EXPECT_EQ(result.Lines(), Lines{"only"});
}

TEST_F(LogTest, IndexFromBeforeAClearNeverMarksTheNewLines) {
  const auto head = log.LogLine("Overall: ");
  log.LogLine("");
  const auto stage = log.LogLine("Fast DIO: ");
  log.ClearResult();  // the operator moved the slider during the run
  log.LogLine("Test 0 => plan line");
  log.LogLine("Test 1 => plan line");
  // With three new lines, the old indexes 0 and 2 both have a line at their number again; only the
  // generation tells them apart.
  log.LogLine("Test 2 => plan line");
  log.MarkLine(head, true);
  log.MarkLine(stage, false);
  EXPECT_EQ(result.Lines(),
            (Lines{"Test 0 => plan line", "Test 1 => plan line", "Test 2 => plan line"}));
}

TEST_F(LogTest, DetailPaneKeepsItsFirstLine) {
  log.LogDetail("\r\n-------- Test 0 --------");
  EXPECT_EQ(detail.Lines(), (Lines{"Memo1", "", "-------- Test 0 --------"}));
  EXPECT_TRUE(result.Lines().empty());
}

// Queued text waits for the flush even when it comes from the same thread, so a direct line logged
// later ends up above it.
TEST_F(LogTest, QueuedTextFromTheWindowThreadStandsAfterLaterDirectLines) {
  log.LogFromThread("Bits with more complex errors: 0300");
  log.LogLine("Fast DIO: ");
  log.FlushPendingLog();
  EXPECT_EQ(result.Lines(), (Lines{"Fast DIO: ", "Bits with more complex errors: 0300"}));
}

TEST_F(LogTest, TenQueuedTextsArriveAtOneFlushInOrder) {
  int notifications = 0;
  log.Queue()->SetNotifier([&] { ++notifications; });
  for (int i = 0; i < 10; ++i) log.LogFromThread("line " + std::to_string(i));
  // Ten texts queued without a flush in between give one notification, so whoever is notified has
  // to take the whole queue, not one text per call.
  EXPECT_EQ(notifications, 1);
  log.FlushPendingLog();
  ASSERT_EQ(result.LineCount(), 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(result.Line(i), "line " + std::to_string(i));
  log.FlushPendingLog();  // finds nothing
  EXPECT_EQ(result.LineCount(), 10);
}

// One flush serves both panes and keeps the order within each; queued text is split at CR LF just
// like direct text.
TEST_F(LogTest, QueuedTextsGoToTheirOwnPanes) {
  log.LogFromThread("r1");
  log.LogDetailFromThread("d1\r\nd2");
  log.LogFromThread("r2");
  log.LogDetailFromThread("d3");
  log.FlushPendingLog();
  EXPECT_EQ(result.Lines(), (Lines{"r1", "r2"}));
  EXPECT_EQ(detail.Lines(), (Lines{"Memo1", "d1", "d2", "d3"}));
}

TEST_F(LogTest, TheDetailCopyHoldsTheLinesFromItsStartToItsTaking) {
  log.LogDetail("before");
  log.StartDetailCopy();
  log.LogDetail("a\r\nb");
  log.LogDetailFromThread("queued");
  log.LogLine("not a detail line");
  // Queued text joins the copy only when it reaches the pane, so the flush has to come before the
  // copy is taken.
  log.FlushPendingLog();
  EXPECT_EQ(log.TakeDetailCopy(), (Lines{"a", "b", "queued"}));
  log.LogDetail("after");
  EXPECT_TRUE(log.TakeDetailCopy().empty()) << "taking the copy ends the copying";
  EXPECT_EQ(detail.Lines(), (Lines{"Memo1", "before", "a", "b", "queued", "after"}));
}

// A bounded pane keeps its newest lines; an index taken before the oldest went never marks the
// line that took its place.
TEST(BoundedMemoryPane, KeepsTheNewestLinesAndRenumbers) {
  // The limit of 3 includes the line the pane starts with.
  MemoryPane pane({"first"}, 3);
  MemoryPane detail;
  Log log(pane, detail);
  const LineIndex second = log.LogLine("second");
  log.LogLine("third");
  EXPECT_EQ(pane.Lines(), (std::vector<std::string>{"first", "second", "third"}));
  // One text of two lines pushes out two old ones, and "third" moves from index 2 to 0. The index
  // saved for "second" was 1, where "fourth" now stands.
  log.LogLine("fourth\r\nfifth");
  EXPECT_EQ(pane.Lines(), (std::vector<std::string>{"third", "fourth", "fifth"}));
  log.MarkLine(second, true);
  EXPECT_EQ(pane.Lines(), (std::vector<std::string>{"third", "fourth", "fifth"}));

  // With a limit of 0 not even the initial line is kept, and logging to the pane still works
  // without effect.
  MemoryPane none({"Memo1"}, 0);  // keeps nothing at all
  Log quiet(pane, none);
  quiet.LogDetail("a line nobody will read");
  EXPECT_EQ(none.LineCount(), 0);
}

}  // namespace
}  // namespace station
