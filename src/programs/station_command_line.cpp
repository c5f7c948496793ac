/*
 * Turns the arguments into options to run with, or into an exit status that ends the program at
 * once; the status counts only when no options come back. The checks run in a fixed order and the
 * first that applies decides. Help and version are answered before the server, window and detail
 * file checks, so they work even where a run would be refused.
 */
#include <iostream>

#include "operator/version.h"
#include "programs/headless_run.h"
#include "programs/station_start.h"
#include "text/exit_status.h"

namespace station {

CommandLineOutcome ReadStationCommandLine(StationProgram program, const char* name, int argc,
                                          char** argv) {
  const ParsedCommandLine parsed =
      ParseCommandLine(program, std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.options) {
    std::cerr << name << ": " << parsed.error << " (see --help)\n";
    return {std::nullopt, kExitUsage};
  }
  const StationOptions& options = *parsed.options;
  if (options.help) {
    std::cout << UsageText(program, name);
    return {std::nullopt, kExitPass};
  }
  if (options.version) {
    std::cout << name << ' ' << GetVersionString(BuildVersionRecord()) << '\n';
    return {std::nullopt, kExitPass};
  }
  if (options.recordsServer) {
    if (const auto reason = RecordsServerProblem(*options.recordsServer)) {
      std::cerr << name << ": --records-server: " << *reason << '\n';
      return {std::nullopt, kExitUsage};
    }
  }
  if (!options.headless) {
    if (const auto reason = WindowUnavailable()) {
      std::cerr << name << ": " << *reason << "; --headless runs without one\n";
      return {std::nullopt, kExitNoRun};
    }
  }
  // Last, because this check opens the file on disk: a command line refused for another reason
  // never gets that far.
  if (options.actions.detailFile) {
    if (const auto problem = DetailFileProblem(*options.actions.detailFile)) {
      std::cerr << name << ": " << *problem << '\n';
      return {std::nullopt, kExitUsage};
    }
  }
  return {options, kExitPass};
}

}  // namespace station
