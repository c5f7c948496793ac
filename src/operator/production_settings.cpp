/*
 * Turns the textual production settings into a checked plan, or into one line that says what is
 * wrong. ReadProductionSettings trims the five values, settles whether production mode is meant at
 * all, then checks them one after another. The first problem ends the read, and a Broken result
 * carries no half-filled settings. The plan's identity comes last, hashed from a canonical text so
 * that spacing and the order of the checks do not affect it.
 */
#include "operator/production_settings.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "operator/operator_model.h"
#include "text/number_text.h"
#include "text/trimmed_text.h"

namespace station {

namespace {

// Empty items are kept: "a,,b" gives "a", "" and "b", so a stray comma reaches the readers as an
// item of its own.
std::vector<std::string> Items(const std::string& text) {
  std::vector<std::string> items;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    // For the last item comma is npos, and substr cuts the oversized length at the text's end.
    // After a trailing comma start equals the size, which substr still accepts.
    items.push_back(Trimmed(text.substr(start, comma - start)));
    if (comma == std::string::npos) return items;
    start = comma + 1;
  }
}

// A problem line: "production/KEY: what".
std::string Problem(const char* key, const std::string& what) {
  std::string line = kProductionSettingsGroup;
  line += '/';
  line += key;
  line += ": ";
  line += what;
  return line;
}

std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  quoted += text;
  quoted += '"';
  return quoted;
}

// Returns nothing on success. Items before a bad one are already in order by then, so the caller
// must drop it on a problem.
std::optional<std::string> ReadOrder(const std::string& text, std::vector<int>& order) {
  std::set<int> seen;
  for (const std::string& item : Items(text)) {
    const auto test = ReadDigits<int>(item, kTestNumberMin, kTestNumberMax);
    // The range in the message is fixed text and has to follow kTestNumberMin and kTestNumberMax.
    if (!test) return Problem(kPlanKey, Quoted(item) + " is not a test number 0..3");
    // For "2,0,2" the third insert finds 2 present, and the plan is refused.
    if (!seen.insert(*test).second) return Problem(kPlanKey, "test " + item + " is listed twice");
    order.push_back(*test);
  }
  return std::nullopt;
}

std::optional<std::string> ReadChecks(const std::string& text, ProductionPlan& plan) {
  // A new check needs a row here and a pair in CanonicalText; without the latter, plans that
  // differ only in that check would share an identity.
  const std::pair<const char*, bool ProductionPlan::*> checks[] = {
      {"dio-config", &ProductionPlan::checkDioConfig},
      {"slow-dio", &ProductionPlan::checkSlowDio},
      {"fifo-size", &ProductionPlan::checkFifoSize},
  };
  for (const std::string& item : Items(text)) {
    const auto* found = std::find_if(std::begin(checks), std::end(checks),
                                     [&item](const auto& check) { return item == check.first; });
    if (found == std::end(checks)) {
      return Problem(kChecksKey,
                     Quoted(item) + " is not a check (dio-config, slow-dio, fifo-size)");
    }
    // The flag doubles as the mark for "already seen", so the plan must come in with its checks
    // unticked.
    if (plan.*(found->second)) return Problem(kChecksKey, item + " is listed twice");
    plan.*(found->second) = true;
  }
  return std::nullopt;
}

// The plan's settings, written the same way however they were written in the settings.
std::string CanonicalText(const ProductionPlan& plan) {
  // Order 2,0 with checks "fifo-size, dio-config" and clock 10 gives "plan=2,0",
  // "checks=dio-config,fifo-size" and "clock=10", each ended by a newline. Changing this layout
  // changes every plan's identity, which then no longer matches earlier records.
  std::string text = "plan=";
  for (std::size_t i = 0; i < plan.order.size(); ++i) {
    if (i > 0) text += ',';
    text += std::to_string(plan.order[i]);
  }
  text += "\nchecks=";
  std::string checks;
  for (const auto& [ticked, name] :
       {std::pair{plan.checkDioConfig, "dio-config"}, std::pair{plan.checkSlowDio, "slow-dio"},
        std::pair{plan.checkFifoSize, "fifo-size"}}) {
    if (!ticked) continue;
    if (!checks.empty()) checks += ',';
    checks += name;
  }
  text += checks;
  text += "\nclock=";
  text += std::to_string(plan.clockMHz);
  text += '\n';
  return text;
}

ProductionSettingsRead Broken(std::string problem) {
  return {ProductionMode::Broken, std::nullopt, std::move(problem)};
}

}  // namespace

std::string Fnv1aHex(const std::string& text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char ch : text) {
    // Without the cast, a byte above 127 would be sign-extended where char is signed and give
    // another hash.
    hash ^= static_cast<unsigned char>(ch);
    hash *= 1099511628211ull;
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex(16, '0');
  // Fills from the last digit backwards, four bits at a time, so leading zeros stay and the length
  // is always 16.
  for (int i = 15; i >= 0; --i, hash >>= 4) hex[static_cast<std::size_t>(i)] = kDigits[hash & 15];
  return hex;
}

ProductionSettingsRead ReadProductionSettings(const SettingLookup& setting) {
  // A missing key and a blank value both become empty text and are treated alike below.
  const auto value = [&setting](const char* key) { return Trimmed(setting(key).value_or("")); };
  const std::string order = value(kPlanKey);
  const std::string checks = value(kChecksKey);
  const std::string clock = value(kClockKey);
  const std::string serial = value(kSerialKey);
  const std::string asked = value(kOperatorKey);
  if (order.empty() && checks.empty()) {
    // Off needs all five values empty. A leftover clock, serial or operator is reported instead of
    // silently leaving the free controls on.
    if (clock.empty() && serial.empty() && asked.empty()) return {};
    return Broken(std::string(kProductionSettingsGroup) +
                  ": clock, serial and operator need a plan (plan or checks)");
  }
  ProductionSettings settings;
  ProductionPlan& plan = settings.plan;
  if (!order.empty()) {
    if (auto problem = ReadOrder(order, plan.order)) return Broken(std::move(*problem));
  }
  if (!checks.empty()) {
    if (auto problem = ReadChecks(checks, plan)) return Broken(std::move(*problem));
  }
  if (!clock.empty()) {
    const auto mhz = ReadDigits<int>(clock, kSliderMinMHz, kSliderMaxMHz);
    if (!mhz) return Broken(Problem(kClockKey, Quoted(clock) + " is not a clock of 1..40 MHz"));
    plan.clockMHz = *mhz;
  }
  // A plan with nothing to run would refuse every board ("No tests listed.").
  if (plan.order.empty() && !plan.checkDioConfig && !plan.checkSlowDio) {
    // With no order, checks was not empty, and ReadChecks ticks at least one flag or fails; so
    // fifo-size is the one ticked here.
    return Broken(Problem(kChecksKey, "fifo-size alone runs no test: list a test or a check"));
  }
  if (!serial.empty()) {
    std::string why;
    settings.serial = SerialPattern::Compile(serial, why);
    if (!settings.serial) {
      return Broken(Problem(kSerialKey, Quoted(serial) + " is not a pattern (" + why + ")"));
    }
  }
  // Only this exact spelling is taken; "Ask" or "yes" makes the settings Broken.
  if (asked == "ask") {
    settings.operatorName = OperatorNameRule::Asked;
  } else if (!asked.empty()) {
    return Broken(Problem(kOperatorKey, Quoted(asked) + " is not \"ask\""));
  }
  // Must come after the last change to the plan and before the move below, since plan refers into
  // settings.
  settings.planIdentity = Fnv1aHex(CanonicalText(plan));
  return {ProductionMode::On, std::move(settings), {}};
}

}  // namespace station
