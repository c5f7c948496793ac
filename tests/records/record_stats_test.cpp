// The yield's rounding, which a test engineer compares with a calculator.
#include <gtest/gtest.h>

#include "records/figure_text.h"

namespace station::records {
namespace {

struct YieldCase {
  std::int64_t runs;
  std::int64_t passes;
  const char* text;
};

class YieldTest : public ::testing::TestWithParam<YieldCase> {};

TEST_P(YieldTest, OneDecimalRoundedHalfUp) {
  const YieldCase& c = GetParam();
  // The third value is the number of failed runs, derived so that a case's counts agree.
  EXPECT_EQ(YieldText({c.runs, c.passes, c.runs - c.passes}), c.text);
}

// The cases sit on both sides of a half: 1 of 2000 is 0.05% and goes up to 0.1%, 1 of 2001 is just
// below and gives 0.0%. No runs give a dash, not a division by zero.
const YieldCase kYieldCases[] = {
    {0, 0, "-"},       {1, 1, "100.0%"},      {3, 1, "33.3%"},
    {3, 2, "66.7%"},   {8, 7, "87.5%"},       {2000, 1, "0.1%"},
    {2001, 1, "0.0%"}, {1999, 1998, "99.9%"}, {20001, 20000, "100.0%"},
};

INSTANTIATE_TEST_SUITE_P(Figures, YieldTest, ::testing::ValuesIn(kYieldCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace station::records
