// The XDG base folders: data under ~/.local/share, settings as INI under ~/.config.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "programs/records_location.h"

namespace station::records {

namespace {

// $variable when it names an absolute folder, else ~/fallback.
std::filesystem::path BaseFolder(const char* variable, const char* fallback) {
  const char* given = std::getenv(variable);
  if (given != nullptr && *given == '/') return given;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : "") / fallback;
}

}  // namespace

std::filesystem::path ApplicationDataFolder() {
  return BaseFolder("XDG_DATA_HOME", ".local/share") / kOrganizationName / kStationApplicationName;
}

std::optional<std::string> RecordsSetting(const char* key) {
  const auto file = BaseFolder("XDG_CONFIG_HOME", ".config") / kOrganizationName /
                    (std::string(kStationApplicationName) + ".conf");
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return IniValue(text.str(), kRecordsSettingsGroup, key);
}

}  // namespace station::records
