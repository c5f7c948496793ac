// The station on the board maker's library, loaded at run time; with --headless it runs without
// an operator and reports the result pane on standard output.
#include <clocale>
#include <iostream>

#include "device/vendor_loader.h"
#include "programs/production_settings_source.h"
#include "programs/records_location.h"
#include "programs/station_start.h"
#include "text/exit_status.h"

namespace {

constexpr const char* kProgram = "fast-production-test";

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  const station::CommandLineOutcome read =
      station::ReadStationCommandLine(station::StationProgram::Production, kProgram, argc, argv);
  if (!read.options) return read.exitStatus;
  const station::StationOptions& options = *read.options;

  station::StationStart start;
  start.program = kProgram;
  // The settings' [production] section; a broken plan starts nothing.
  const station::ProductionSettingsRead production = station::StationProductionSettings();
  if (production.mode == station::ProductionMode::Broken) {
    std::cerr << kProgram << ": " << station::BrokenPlanLine(production) << '\n';
    return station::kExitNoRun;
  }
  start.production = production.settings;
  // The settings' records/server (a libpq connection string or URI) and records/station (the
  // station's name there; the host name when unset). One that cannot be read is refused here,
  // before anything starts, rather than retried for as long as the station runs.
  start.records.server =
      station::records::NonBlankRecordsSetting(station::records::kServerSettingsKey);
  if (start.records.server) {
    if (const auto reason = station::RecordsServerProblem(*start.records.server)) {
      std::cerr << kProgram << ": the records/server setting: " << *reason << '\n';
      return station::kExitUsage;
    }
    // records/password: the password kept apart from records/server, where only the station's
    // user can read it (~/.pgpass, which libpq reads itself, is the better place).
    const auto password =
        station::records::NonBlankRecordsSetting(station::records::kPasswordSettingsKey);
    if (password) {
      if (const auto open = station::records::SettingsOpenToOthers()) {
        std::cerr << kProgram << ": the records/password setting is not used: " << *open << '\n';
        return station::kExitUsage;
      }
      start.records.server = station::RecordsServerWithPassword(*start.records.server, *password);
    }
  }
  start.records.station =
      station::records::NonBlankRecordsSetting(station::records::kStationSettingsKey).value_or("");
  station::LoadedLibrary loaded = station::LoadVendorLibraryOrNoBoards();
  start.library = std::move(loaded.library);
  start.boardLibraryProblem = std::move(loaded.operatorLine);
  // The settings' records/path: another file, or "off".
  start.records.file = station::records::ProductionRecordsFile();
  start.records.program = station::records::kStationApplicationName;
  if (options.headless) return station::RunHeadlessStation(std::move(start), options.actions);
  return station::RunWindowStation(std::move(start), argv[0]);
}
