/*
 * Works out where run records go and reads single settings out of INI text. Lookups narrow step by
 * step: StationSetting fetches from the platform's own store, RecordsSetting fixes the group, and
 * NonBlankRecordsSetting turns a blank value into an unset one. ProductionRecordsFile builds on
 * them to choose between no records, the default file and a named one. Nothing is cached, so each
 * call asks the store again.
 */
#include "programs/records_location.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "text/trimmed_text.h"

namespace station::records {

namespace {

bool IsOff(const std::string& value) {
  return value.size() == 3 && std::tolower(static_cast<unsigned char>(value[0])) == 'o' &&
         std::tolower(static_cast<unsigned char>(value[1])) == 'f' &&
         std::tolower(static_cast<unsigned char>(value[2])) == 'f';
}

}  // namespace

std::string DefaultRecordsFile(const char* fileName) {
  return (ApplicationDataFolder() / fileName).string();
}

std::optional<std::string> ProductionRecordsFile() {
  const std::string value = Trimmed(RecordsPathSetting().value_or(""));
  if (IsOff(value)) return std::nullopt;
  if (value.empty()) return DefaultRecordsFile(kRecordsFileName);
  // Purely textual: data/../runs/ becomes runs/ and then runs, without looking at the disk.
  std::string cleaned = std::filesystem::path(value).lexically_normal().string();
  // "records/" names the same file as "records"; the root keeps its separator.
  if (cleaned.size() > 1 && (cleaned.back() == '/' || cleaned.back() == '\\')) cleaned.pop_back();
  return cleaned;
}

std::optional<std::string> RecordsPathSetting() {
  return RecordsSetting(kRecordsSettingsKey);
}

std::optional<std::string> RecordsSetting(const char* key) {
  return StationSetting(kRecordsSettingsGroup, key);
}

std::optional<std::string> NonBlankRecordsSetting(const char* key) {
  const std::string value = Trimmed(RecordsSetting(key).value_or(""));
  if (value.empty()) return std::nullopt;
  return value;
}

std::optional<std::string> IniValue(const std::string& text, const std::string& group,
                                    const std::string& key) {
  std::istringstream in(text);
  bool inGroup = false;
  for (std::string line; std::getline(in, line);) {
    line = Trimmed(line);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      // The whole trimmed line must match, so a header with inner blanks or in another case closes
      // the group.
      inGroup = line == "[" + group + "]";
      continue;
    }
    const auto equals = line.find('=');
    // The first match in the group wins; a later duplicate is not read.
    if (!inGroup || equals == std::string::npos || Trimmed(line.substr(0, equals)) != key) continue;
    std::string value = Trimmed(line.substr(equals + 1));
    // The length check leaves a lone quote, which is both first and last character, as it stands.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    return value;
  }
  return std::nullopt;
}

}  // namespace station::records
