// The two station programs' command lines, parsed by one pure function: the simulated-bench
// program takes a bench, records and a screenshot besides what both take.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace station {

// Which program's command line.
enum class StationProgram { Simulated, Production };

// What a headless run does through the operator's controls.
struct HeadlessActions {
  std::optional<int> clockMHz;  // move the slider
  std::vector<int> list;        // tests moved to the execute order, in this order
  bool checkDioConfig = false;
  bool checkSlowDio = false;
  bool checkFifoSize = false;
  bool verboseLog = false;
  std::optional<int> single;  // click RunSingleTest with this test; else the listed sequence
  int runs = 1;
  std::optional<std::string> detailFile;  // the detail pane's lines, written at the end
  // Production mode: the board's serial, as scanned before each click, and the operator's name.
  std::optional<std::string> serial;
  std::optional<std::string> operatorName;
};

struct StationOptions {
  std::optional<std::string> scenarioFile;
  std::optional<std::string> screenshotFile;
  bool headless = false;
  std::optional<std::string> recordsFile;    // the run records' file instead of the default one
  bool noRecords = false;                    // keep no run records
  std::optional<std::string> recordsServer;  // forward the records to this server
  std::optional<std::string> station;        // the station's name there
  std::optional<std::string> settingsFile;   // the station's settings, as the settings file
  bool help = false;
  bool version = false;  // print the program's version and end
  HeadlessActions actions;
};

struct ParsedCommandLine {
  std::optional<StationOptions> options;
  std::string error;  // one line, when options is empty
};

// `args` without the program's name.
ParsedCommandLine ParseCommandLine(StationProgram program, const std::vector<std::string>& args);

std::string UsageText(StationProgram program, const std::string& name);

// An argument in double quotes for a refusal line, cut to a readable length.
std::string QuoteArgument(const std::string& argument);

}  // namespace station
