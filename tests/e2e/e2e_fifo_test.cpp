// The FIFO size check through the program: it measures on a real-time quiet window, so these run
// alone. The check only reports: the verdict stays PASS whatever it finds.
#include <gtest/gtest.h>

#include "e2e_support.h"

namespace station::e2e {
namespace {

class EndToEndFifoTest : public ::testing::TestWithParam<const char*> {};

TEST_P(EndToEndFifoTest, MeasuresTheBoardUnderTestsFifo) {
  const Outcome outcome = RunSim({"--scenario", Scenario(GetParam()), "--headless",
                                  "--check-dio-config", "--check-fifo-size"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, Expected(GetParam()));
}

// Two 8 KiB boards fill 39 frames and match; a board under test that promises 128 KiB by its
// product ID but holds 8 KiB gets the warning block.
INSTANTIATE_TEST_SUITE_P(Benches, EndToEndFifoTest,
                         ::testing::Values("two-8k-boards", "uut-fifo-not-as-promised"),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::erase(name, '-');
                           return name;
                         });

}  // namespace
}  // namespace station::e2e
