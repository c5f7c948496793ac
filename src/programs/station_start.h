// What both station programs hand to the station they start, with its window or headless.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "device/device_library.h"
#include "operator/operator_model.h"
#include "operator/run_recorder.h"
#include "programs/command_line.h"

namespace station {

struct StationStart {
  const char* program = "";  // the name that begins each line on standard error
  DeviceLibraryPtr library;
  // Why the board maker's library could not be used, in the operator's words; empty when it can.
  std::string boardLibraryProblem{};
  RecordsSetup records;
  std::string captionSuffix;                     // after the version in the window's caption
  std::optional<std::string> screenshotFile;     // the window saved once its first tick has run
  std::optional<ProductionSettings> production;  // production mode, when the settings say
};

// Reads the command line and settles what ends a program before any station starts: a bad command
// line, --help, a window that cannot be shown, a detail file that cannot be written. The exit
// status then (its one line already written), else the options.
struct CommandLineOutcome {
  std::optional<StationOptions> options;
  int exitStatus = 0;
};
CommandLineOutcome ReadStationCommandLine(StationProgram program, const char* name, int argc,
                                          char** argv);

// Headless: no toolkit object at all. Prints the result pane; returns the exit status.
int RunHeadlessStation(StationStart start, const HeadlessActions& actions);

// Why the window cannot be shown (no display, or a build without one); asked before anything else
// is started. Nothing when it can.
std::optional<std::string> WindowUnavailable();

// With the window, until it closes. `argv0` is the program's own first argument, for the toolkit.
int RunWindowStation(StationStart start, char* argv0);

// Why records cannot be forwarded to `connection`: this build cannot forward any, or libpq cannot
// read the connection string (said before anything starts, not retried for ever). Nothing when
// they can.
std::optional<std::string> RecordsServerProblem(const std::string& connection);

// `connection` with the password the settings keep apart from it (records/password); a string
// with a password of its own keeps it.
std::string RecordsServerWithPassword(const std::string& connection, const std::string& password);

// Gives `model` what keeps its runs' records, in a build with run records; its reports go through
// the model's log queue. The recorder is the caller's to keep for as long as the model runs, and to
// finish (EndStation); nothing in a build without records.
std::unique_ptr<RunRecorder> KeepRunRecords(OperatorModel& model, const RecordsSetup& records);

}  // namespace station
