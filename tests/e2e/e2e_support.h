// Runs the simulated-bench program and compares its printed result pane.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace station::e2e {

struct Outcome {
  int status = -1;
  std::vector<std::string> out;  // standard output, line by line
  std::vector<std::string> err;
};

// What the programs find in the environment: the test's own (an offscreen platform), or no
// display at all, as on a build machine.
enum class Display { AsGiven, None };

// Runs the program with these arguments under the C locale. It keeps no run records unless the
// arguments name a records option: a test never writes into the user's own folders.
Outcome RunSim(const std::vector<std::string>& args, Display display = Display::AsGiven);
Outcome RunProduction(const std::vector<std::string>& args, Display display = Display::AsGiven);

// Where and with what a program runs besides the test's own environment.
struct RunPlace {
  std::optional<std::filesystem::path> workingFolder;
  std::vector<std::pair<std::string, std::string>> variables;
};
Outcome RunProgramAt(const std::string& program, const std::vector<std::string>& args,
                     const RunPlace& place);

std::string Scenario(const std::string& name);               // path of scenarios/NAME.json
std::vector<std::string> Expected(const std::string& name);  // lines of expected/NAME.txt

// Worker-thread lines interleave differently from run to run. The lines up to the first stream
// test's description must match exactly; from there on, in each stream test's section, the same
// lines must appear (as a multiset), and all but the writer thread's in the same order.
void ExpectSamePane(const std::vector<std::string>& actual,
                    const std::vector<std::string>& expected);

}  // namespace station::e2e
