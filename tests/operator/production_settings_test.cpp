// The [production] keys as a station reads them: what turns the mode on, the plan they give, and
// the one line that refuses a plan that cannot be run as written.
#include <gtest/gtest.h>

#include <map>

#include "operator/production_settings.h"

namespace station::testing {
namespace {

using Keys = std::map<std::string, std::string>;

// Feeds the reader from a map. A key that is absent gives nullopt and a key with an empty value
// gives an empty string, so tests can tell the reader either.
ProductionSettingsRead Read(const Keys& keys) {
  return ReadProductionSettings([&keys](const char* key) -> std::optional<std::string> {
    const auto found = keys.find(key);
    if (found == keys.end()) return std::nullopt;
    return found->second;
  });
}

TEST(ProductionSettingsTest, NoPlanAndNoChecksLeavesTheModeOff) {
  EXPECT_EQ(Read({}).mode, ProductionMode::Off);
  // Blank values count the same as missing keys, so a settings file that lists the keys without
  // filling them in does not turn the mode on.
  EXPECT_EQ(Read({{"plan", "  "}, {"checks", ""}}).mode, ProductionMode::Off);
}

TEST(ProductionSettingsTest, APlanIsReadAsWritten) {
  // The order of the plan is kept as 2, 0, 3 with the space dropped, because it is the order in
  // which the tests run. The checks become flags, so their order is lost.
  const auto read = Read({{"plan", "2, 0,3"},
                          {"checks", "fifo-size,dio-config"},
                          {"clock", "12"},
                          {"serial", "SN-[0-9]{4}"},
                          {"operator", "ask"}});
  // The settings exist just when the mode is On, so this has to stop the test before they are
  // dereferenced.
  ASSERT_EQ(read.mode, ProductionMode::On) << read.problem;
  const ProductionSettings& settings = *read.settings;
  EXPECT_EQ(settings.plan, (ProductionPlan{.order = {2, 0, 3},
                                           .checkDioConfig = true,
                                           .checkSlowDio = false,
                                           .checkFifoSize = true,
                                           .clockMHz = 12}));
  EXPECT_EQ(settings.operatorName, OperatorNameRule::Asked);
  ASSERT_TRUE(settings.serial);
  EXPECT_TRUE(settings.serial->Matches("SN-0042"));
  EXPECT_FALSE(settings.serial->Matches("SN-00421"));  // matched whole
  EXPECT_FALSE(settings.serial->Matches("xSN-0042"));
}

TEST(ProductionSettingsTest, ChecksAloneAreAPlanAtTheSlidersFirstClock) {
  // An empty order is valid as long as a check brings a test to run. With no clock key the plan
  // gets 1 MHz.
  const auto read = Read({{"checks", "slow-dio"}});
  ASSERT_EQ(read.mode, ProductionMode::On);
  EXPECT_EQ(read.settings->plan, (ProductionPlan{.order = {},
                                                 .checkDioConfig = false,
                                                 .checkSlowDio = true,
                                                 .checkFifoSize = false,
                                                 .clockMHz = 1}));
  EXPECT_FALSE(read.settings->serial);
  EXPECT_EQ(read.settings->operatorName, OperatorNameRule::NotAsked);
}

TEST(ProductionSettingsTest, ThePlansIdentityFollowsThePlanNotHowItIsWritten) {
  // Dereferences the settings without looking at the mode, so each set of keys passed in must form
  // a valid plan.
  const auto identity = [](const Keys& keys) { return Read(keys).settings->planIdentity; };
  const std::string base = identity({{"plan", "0,1"}, {"checks", "dio-config,slow-dio"}});
  EXPECT_EQ(base.size(), 16u);
  // Spaces, the order of the checks and a clock written out at its default of 1 all lead to the
  // same plan, and so to the same identity.
  EXPECT_EQ(identity({{"plan", " 0 , 1 "}, {"checks", "slow-dio,dio-config"}, {"clock", "1"}}),
            base);
  // The serial pattern decides which boards are accepted and not what is run on them, so it stays
  // out of the identity.
  EXPECT_EQ(identity({{"plan", "0,1"}, {"checks", "dio-config,slow-dio"}, {"serial", "A.*"}}),
            base);
  // Each of these changes one thing about the run: the order of the tests, the set of checks, and
  // the clock.
  EXPECT_NE(identity({{"plan", "1,0"}, {"checks", "dio-config,slow-dio"}}), base);
  EXPECT_NE(identity({{"plan", "0,1"}, {"checks", "dio-config"}}), base);
  EXPECT_NE(identity({{"plan", "0,1"}, {"checks", "dio-config,slow-dio"}, {"clock", "2"}}), base);
}

TEST(ProductionSettingsTest, Fnv1aGivesTheKnownValues) {
  // With no bytes to mix in, the result is the starting value of 64-bit FNV-1a, so this checks the
  // constant and the hex format apart from the mixing step.
  EXPECT_EQ(Fnv1aHex(""), "cbf29ce484222325");
  EXPECT_EQ(Fnv1aHex("a"), "af63dc4c8601ec8c");
}

TEST(ProductionSettingsTest, ABrokenPlanIsRefusedWithOneLine) {
  // An empty item, as in "1,,2", is refused and not skipped. The fifo-size check alone is no plan
  // because it brings no test, unlike slow-dio. A serial pattern without a plan is Broken and not
  // Off, so a half-written section does not silently leave the mode off.
  const struct {
    Keys keys;
    std::string problem;
  } cases[] = {
      {{{"plan", "0,4"}}, "production/plan: \"4\" is not a test number 0..3"},
      {{{"plan", "1,,2"}}, "production/plan: \"\" is not a test number 0..3"},
      {{{"plan", "1,1"}}, "production/plan: test 1 is listed twice"},
      {{{"checks", "dio-config,fast"}},
       "production/checks: \"fast\" is not a check (dio-config, slow-dio, fifo-size)"},
      {{{"checks", "slow-dio,slow-dio"}}, "production/checks: slow-dio is listed twice"},
      {{{"checks", "fifo-size"}},
       "production/checks: fifo-size alone runs no test: list a test or a check"},
      {{{"plan", "0"}, {"clock", "41"}}, "production/clock: \"41\" is not a clock of 1..40 MHz"},
      {{{"plan", "0"}, {"clock", "0"}}, "production/clock: \"0\" is not a clock of 1..40 MHz"},
      {{{"plan", "0"}, {"operator", "always"}}, "production/operator: \"always\" is not \"ask\""},
      {{{"serial", "SN.*"}}, "production: clock, serial and operator need a plan (plan or checks)"},
  };
  for (const auto& c : cases) {
    const auto read = Read(c.keys);
    EXPECT_EQ(read.mode, ProductionMode::Broken) << c.problem;
    EXPECT_EQ(read.problem, c.problem);
    // A broken plan hands out no settings at all, so no caller can run the part of it that was
    // readable.
    EXPECT_FALSE(read.settings);
  }
  const auto pattern = Read({{"plan", "0"}, {"serial", "SN-[0-9"}});
  EXPECT_EQ(pattern.mode, ProductionMode::Broken);
  // Searching backwards from position 0 can match just at the start, so this is a prefix test. The
  // detail after the parenthesis is left open.
  EXPECT_EQ(pattern.problem.rfind("production/serial: \"SN-[0-9\" is not a pattern (", 0), 0u)
      << pattern.problem;
}

}  // namespace
}  // namespace station::testing
