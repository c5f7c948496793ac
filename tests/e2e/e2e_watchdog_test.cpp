// A library whose read frames return at once with nothing, forever: the window program must still
// reach its 32-second watchdog, show the lock-up, and stay within bounded memory. Real time: the
// only end-to-end run of the watchdog in the suite.
#include <gtest/gtest.h>

#include <algorithm>

#include "child_memory.h"
#include "e2e_support.h"

namespace station::e2e {
namespace {

TEST(EndToEndWatchdogTest, AReaderThatGetsNothingMeetsTheWatchdog) {
  const Outcome outcome =
      RunSim({"--scenario", Scenario("reader-gets-nothing"), "--headless", "--single", "0"});
  EXPECT_EQ(outcome.status, 1);
  const auto& pane = outcome.out;
  EXPECT_NE(std::find(pane.begin(), pane.end(), "DIO read thread locked up on REFERENCE board."),
            pane.end());
  EXPECT_NE(std::find(pane.begin(), pane.end(), "PLEASE UNPLUG. The test can't continue."),
            pane.end());
  // The reader pauses after each empty transfer: two lines a millisecond at most.
  EXPECT_LT(pane.size(), 100000u);
  // Bounded, not small: about 60 MB in a release build and 500 MB under AddressSanitizer, where
  // a line per call to the window once grew past 2.5 GB in the first 30 seconds.
  if (const auto peak = PeakChildMemoryKiB()) {
    EXPECT_LT(*peak, 1536 * 1024) << "KiB at the peak";
  }
}

}  // namespace
}  // namespace station::e2e
