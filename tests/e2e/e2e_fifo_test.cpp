// The FIFO size check through the program: it measures on a real-time quiet window.
#include <gtest/gtest.h>

#include "e2e_support.h"

namespace station::e2e {
namespace {

TEST(EndToEndFifoTest, AFifoSmallerThanItsProductIdPromisesIsReportedButDoesNotFail) {
  const Outcome outcome = RunSim(
      {"--scenario", Scenario("uut-fifo-not-as-promised"), "--headless", "--check-fifo-size"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, Expected("uut-fifo-not-as-promised"));
}

}  // namespace
}  // namespace station::e2e
