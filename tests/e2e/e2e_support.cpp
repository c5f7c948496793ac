#include "e2e_support.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace station::e2e {

namespace {

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char ch : text) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return quoted + "'";
}

std::vector<std::string> ReadLines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool IsStreamTestHead(const std::string& line) {
  return line.size() > 10 && line.rfind("Test ", 0) == 0 && line.substr(6, 4) == " => ";
}

bool IsWriterLine(const std::string& line) {
  return line.find("wrote") != std::string::npos;
}

std::vector<std::vector<std::string>> Sections(const std::vector<std::string>& lines) {
  std::vector<std::vector<std::string>> sections(1);
  for (const std::string& line : lines) {
    if (IsStreamTestHead(line)) sections.emplace_back();
    sections.back().push_back(line);
  }
  return sections;
}

std::vector<std::string> Sorted(std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::vector<std::string> WithoutWriter(const std::vector<std::string>& lines) {
  std::vector<std::string> kept;
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(kept),
               [](const std::string& line) { return !IsWriterLine(line); });
  return kept;
}

Outcome Run(const std::string& program, const std::vector<std::string>& args, Display display) {
  const auto dir = std::filesystem::temp_directory_path();
  std::string tag = std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::replace(tag.begin(), tag.end(), '/', '_');  // parameterised names hold slashes
  const auto outFile = dir / ("station-e2e-" + tag + ".out");
  const auto errFile = dir / ("station-e2e-" + tag + ".err");
  std::string command = display == Display::None
                            ? "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LC_ALL=C "
                            : "LC_ALL=C ";
  command += Quoted(program);
  for (const std::string& arg : args) command += " " + Quoted(arg);
  command += " >" + Quoted(outFile.string()) + " 2>" + Quoted(errFile.string()) + " </dev/null";
  const int raw = std::system(command.c_str());
  Outcome outcome;
  outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  outcome.out = ReadLines(outFile);
  outcome.err = ReadLines(errFile);
  std::filesystem::remove(outFile);
  std::filesystem::remove(errFile);
  return outcome;
}

}  // namespace

Outcome RunSim(const std::vector<std::string>& args, Display display) {
  const bool namesRecords = std::any_of(args.begin(), args.end(), [](const std::string& arg) {
    return arg == "--no-records" || arg.rfind("--records", 0) == 0;
  });
  std::vector<std::string> all = args;
  if (!namesRecords) all.insert(all.begin(), "--no-records");
  return Run(STATION_SIM_PROGRAM, all, display);
}

Outcome RunProduction(Display display) {
  return Run(STATION_PRODUCTION_PROGRAM, {}, display);
}

Outcome RunRecordsTool(const std::vector<std::string>& args) {
  return Run(STATION_RECORDS_PROGRAM, args, Display::AsGiven);
}

std::string Scenario(const std::string& name) {
  return std::string(STATION_SCENARIOS) + "/" + name + ".json";
}

std::vector<std::string> Expected(const std::string& name) {
  return ReadLines(std::string(STATION_EXPECTED) + "/" + name + ".txt");
}

void ExpectSamePane(const std::vector<std::string>& actual,
                    const std::vector<std::string>& expected) {
  const auto got = Sections(actual);
  const auto want = Sections(expected);
  ASSERT_EQ(got.size(), want.size()) << "stream tests in the pane";
  EXPECT_EQ(got[0], want[0]);
  for (std::size_t i = 1; i < got.size(); ++i) {
    SCOPED_TRACE(want[i].front());
    EXPECT_EQ(Sorted(got[i]), Sorted(want[i]));
    EXPECT_EQ(WithoutWriter(got[i]), WithoutWriter(want[i]));
  }
}

}  // namespace station::e2e
