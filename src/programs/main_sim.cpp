// The station on the simulated bench: the default bench or a scenario file; with --headless it
// runs without an operator and reports the result pane on standard output.
#include <clocale>
#include <filesystem>
#include <iostream>

#include "programs/production_settings_source.h"
#include "programs/records_location.h"
#include "programs/station_start.h"
#include "sim/bench.h"
#include "sim/default_bench.h"
#include "sim/scenario.h"
#include "text/exit_status.h"

namespace {

constexpr const char* kProgram = "fast-production-test-sim";

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  const station::CommandLineOutcome read =
      station::ReadStationCommandLine(station::StationProgram::Simulated, kProgram, argc, argv);
  // No options means the command line has already ended the program: --help and --version come
  // here with a pass status, refused arguments with a usage one.
  if (!read.options) return read.exitStatus;
  const station::StationOptions& options = *read.options;

  station::sim::BenchConfig config = station::sim::DefaultBenchConfig();
  // A scenario replaces the whole default bench, nothing is merged; one that fails to load ends
  // the program before any records or window are set up.
  if (options.scenarioFile) {
    station::sim::ScenarioResult scenario = station::sim::LoadScenarioFile(*options.scenarioFile);
    if (!scenario.config) {
      std::cerr << kProgram << ": " << scenario.error << '\n';
      return station::kExitNoRun;
    }
    config = std::move(*scenario.config);
  }

  station::StationStart start;
  start.program = kProgram;
  // Only a file given by option sets a production plan; the station's own settings are not
  // consulted here, so without the option start.production keeps its initial value.
  if (options.settingsFile) {
    const station::ProductionSettingsRead production =
        station::ProductionSettingsFromFile(*options.settingsFile);
    if (production.mode == station::ProductionMode::Broken) {
      std::cerr << kProgram << ": " << station::BrokenPlanLine(production) << '\n';
      return station::kExitNoRun;
    }
    start.production = production.settings;
  }
  start.library = std::make_shared<station::sim::Bench>(std::move(config));
  start.captionSuffix = " (simulated bench)";
  // A demo's records never mix with production ones: a file of their own.
  if (!options.noRecords) {
    start.records.file = options.recordsFile.value_or(
        station::records::DefaultRecordsFile(station::records::kSimulatedRecordsFileName));
  }
  // With no records file set above, the run record saver returns before it builds a writer or a
  // forwarder, so the server then goes unused.
  start.records.server = options.recordsServer;
  // Left empty, the forwarder goes by the host name instead.
  start.records.station = options.station.value_or("");
  start.records.program = kProgram;
  start.records.simulated = true;
  if (options.scenarioFile) {
    // Only the last path component is recorded: demos/short.txt is kept as short.txt.
    start.records.scenario = std::filesystem::path(*options.scenarioFile).filename().string();
  }
  start.screenshotFile = options.screenshotFile;
  if (options.headless) return station::RunHeadlessStation(std::move(start), options.actions);
  return station::RunWindowStation(std::move(start), argv[0]);
}
