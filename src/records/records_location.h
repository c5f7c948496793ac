// Where the station keeps its run records: the per-user application data folder, or what the
// production program's settings say.
#pragma once

#include <optional>
#include <string>

namespace station::records {

inline constexpr const char* kOrganizationName = "Velmar";
// Both programs and the tool go by the production program's name, so that they share one folder.
inline constexpr const char* kStationApplicationName = "fast-production-test";
inline constexpr const char* kRecordsFileName = "records.sqlite";
inline constexpr const char* kSimulatedRecordsFileName = "records-simulated.sqlite";
// The production program's setting: a file name, "off", or absent for the default file.
inline constexpr const char* kRecordsSettingsKey = "records/path";

// Gives the application the names by which its data folder and its settings are found; call it
// before either is read.
void UseStationNames();

// `fileName` in the per-user application data folder.
std::string DefaultRecordsFile(const char* fileName);

// The production program's records file, from its settings; empty when records are off.
std::optional<std::string> ProductionRecordsFile();

}  // namespace station::records
