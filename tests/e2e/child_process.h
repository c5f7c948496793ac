// Runs a program to its end with no shell between, standard input empty, and both outputs caught:
// the end-to-end tests' way of starting the station's programs on every platform.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace station::e2e {

struct ChildSetup {
  std::vector<std::pair<std::string, std::string>> setVariables;
  std::vector<std::string> unsetVariables;
  std::optional<std::filesystem::path> workingFolder;
  std::chrono::milliseconds limit{240'000};  // then it is killed
};

enum class ChildEnd { Exited, Crashed, TimedOut, NotStarted };

struct ChildRun {
  ChildEnd end = ChildEnd::NotStarted;
  int exitCode = -1;  // when it exited
  std::string out;
  std::string err;
  std::string problem;  // why it did not start or was killed
};

ChildRun RunChild(const std::string& program, const std::vector<std::string>& args,
                  const ChildSetup& setup);

// How the platform's programs end a line of text on standard output: "\n", or "\r\n" on Windows.
std::string_view PlatformLineEnd();

}  // namespace station::e2e
