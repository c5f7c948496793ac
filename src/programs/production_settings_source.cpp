/*
 * Hands one settings reader a lookup by key, so that the station's own settings and a file from
 * the command line are judged by the same rules, and words the refusal when the plan is broken.
 */
#include "programs/production_settings_source.h"

#include <fstream>
#include <sstream>

#include "programs/command_line.h"
#include "programs/records_location.h"

namespace station {

ProductionSettingsRead StationProductionSettings() {
  return ReadProductionSettings(
      [](const char* key) { return records::StationSetting(kProductionSettingsGroup, key); });
}

ProductionSettingsRead ProductionSettingsFromFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::string problem = "--settings: ";
    problem += QuoteArgument(file);
    problem += " cannot be read";
    return {ProductionMode::Broken, std::nullopt, std::move(problem)};
  }
  // The text is read whole, once: the lookup below searches it from the top again for each key
  // asked.
  std::ostringstream text;
  text << in.rdbuf();
  const std::string settings = text.str();
  return ReadProductionSettings([&settings](const char* key) {
    return records::IniValue(settings, kProductionSettingsGroup, key);
  });
}

std::string BrokenPlanLine(const ProductionSettingsRead& read) {
  // No board is tested in production mode on a plan other than the one written.
  return read.problem + " (no board is tested with a broken production plan)";
}

}  // namespace station
