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
  // The first character decides: an empty or relative value is passed over, as the XDG rules ask.
  if (given != nullptr && *given == '/') return given;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : "") / fallback;
}

std::filesystem::path SettingsFile() {
  return BaseFolder("XDG_CONFIG_HOME", ".config") / kOrganizationName /
         (std::string(kStationApplicationName) + ".conf");
}

}  // namespace

std::filesystem::path ApplicationDataFolder() {
  return BaseFolder("XDG_DATA_HOME", ".local/share") / kOrganizationName / kStationApplicationName;
}

std::optional<std::string> SettingsOpenToOthers() {
  using std::filesystem::perms;
  const std::filesystem::path file = SettingsFile();
  std::error_code error;
  // Given an error code to fill, status reports a missing file there instead of throwing.
  const perms mode = std::filesystem::status(file, error).permissions();
  if (error) return std::nullopt;  // not there: it holds no password
  // One group or other bit is enough: mode 0640 is refused, 0600 passes. The owner's bits are not
  // looked at.
  if ((mode & (perms::group_all | perms::others_all)) == perms::none) return std::nullopt;
  std::string why = file.string();
  why += " can be read or written by other users (chmod 600 it)";
  return why;
}

// Opens and reads the file anew on each call, so an edit counts from the next lookup. A file that
// cannot be opened looks the same as a key that is not set.
std::optional<std::string> StationSetting(const char* group, const char* key) {
  std::ifstream in(SettingsFile(), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return IniValue(text.str(), group, key);
}

}  // namespace station::records
