// Where the station keeps its run records: the per-user application data folder, or what the
// production program's settings say. Read without any toolkit, in the places the platform keeps
// them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace station::records {

inline constexpr const char* kOrganizationName = "Velmar";
// Both programs and the tool go by the production program's name, so that they share one folder.
inline constexpr const char* kStationApplicationName = "fast-production-test";
inline constexpr const char* kRecordsFileName = "records.sqlite";
inline constexpr const char* kSimulatedRecordsFileName = "records-simulated.sqlite";
// The production program's setting: a file name, "off", or absent for the default file.
inline constexpr const char* kRecordsSettingsGroup = "records";
inline constexpr const char* kRecordsSettingsKey = "path";
// The records server to forward to, and the station's name there.
inline constexpr const char* kServerSettingsKey = "server";
inline constexpr const char* kStationSettingsKey = "station";
// The records server's password, kept apart from records/server and never shown.
inline constexpr const char* kPasswordSettingsKey = "password";

// `fileName` in the per-user application data folder.
std::string DefaultRecordsFile(const char* fileName);

// The production program's records file, from its settings; empty when records are off.
std::optional<std::string> ProductionRecordsFile();

// The setting's value as written, blanks around it removed; nothing when it is not set.
std::optional<std::string> RecordsPathSetting();

// The value of `key` in the production program's records settings, as written; nothing when it
// is not set.
std::optional<std::string> RecordsSetting(const char* key);

// The value of `key` in `group` of the production program's settings, as written; nothing when it
// is not set.
std::optional<std::string> StationSetting(const char* group, const char* key);

// The same, blanks around it removed; nothing when it is not set or blank.
std::optional<std::string> NonBlankRecordsSetting(const char* key);

// Why a password may not be kept in the settings: the settings file can be read by other users
// (as libpq refuses such a ~/.pgpass); nothing where only the user can read them (on Windows the
// user's own registry hive).
std::optional<std::string> SettingsOpenToOthers();

// The per-user application data folder of the station (it may not exist yet).
std::filesystem::path ApplicationDataFolder();

// The value of `key` in `group` of INI text (`[group]` then `key=value`), unquoted and trimmed.
std::optional<std::string> IniValue(const std::string& text, const std::string& group,
                                    const std::string& key);

}  // namespace station::records
