/*
 * Starts the station's programs for the tests and compares what they print. RunSim, RunProduction
 * and RunProgramAt all go through Run, which sets the locale, can take the display away and hands
 * a ChildSetup to RunChild; the caught text comes back as lines in an Outcome. Scenario and
 * Expected find the example files by name, and ExpectSamePane compares two panes section by
 * section.
 */
#include "e2e_support.h"

#include "child_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace station::e2e {

namespace {

// Longer than any run of the example benches takes, shorter than ctest's own limit.
constexpr std::chrono::milliseconds kRunLimit{240'000};

std::vector<std::string> Lines(std::istream& in) {
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// What a program printed, cut at the platform's own line end: a line ended otherwise stays joined
// to the next, and the comparison shows it.
std::vector<std::string> PrintedLines(const std::string& text) {
  const std::string_view end = PlatformLineEnd();
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t found; (found = text.find(end, start)) != std::string::npos;) {
    lines.push_back(text.substr(start, found - start));
    start = found + end.size();
  }
  // Text after the last line end still counts as a line, but a final line end adds no empty one:
  // "a\nb" gives two lines, "a\n" gives one.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::vector<std::string> ReadLines(const std::string& file) {
  // Binary mode keeps carriage returns on Windows, so a stray one in an expected file shows up as
  // a difference.
  std::ifstream in(file, std::ios::binary);
  return Lines(in);
}

bool IsStreamTestHead(const std::string& line) {
  // Fits "Test 3 => " with something after it: one character at index 5, then the arrow at 6. The
  // length test comes first, so substr stays in range.
  return line.size() > 10 && line.rfind("Test ", 0) == 0 && line.substr(6, 4) == " => ";
}

bool IsWriterLine(const std::string& line) {
  return line.find("wrote") != std::string::npos;
}

std::vector<std::vector<std::string>> Sections(const std::vector<std::string>& lines) {
  // Starts with one section for the lines before the first stream test; it may stay empty.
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

// Started directly, with no shell: arguments reach the program exactly as given, on every platform.
Outcome Run(const std::string& program, const std::vector<std::string>& args, Display display,
            const RunPlace& place = {}) {
  ChildSetup setup;
  setup.setVariables = {{"LC_ALL", "C"}};
  setup.setVariables.insert(setup.setVariables.end(), place.variables.begin(),
                            place.variables.end());
  if (display == Display::None)
    setup.unsetVariables = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
  setup.workingFolder = place.workingFolder;
  setup.limit = kRunLimit;
  const ChildRun run = RunChild(program, args, setup);

  Outcome outcome;
  // A program that did not exit by itself fails the test here, but what it printed is still
  // returned.
  if (run.end != ChildEnd::Exited) {
    ADD_FAILURE() << program << ": " << run.problem;
  } else {
    outcome.status = run.exitCode;
  }
  outcome.out = PrintedLines(run.out);
  outcome.err = PrintedLines(run.err);
  return outcome;
}

}  // namespace

Outcome RunSim(const std::vector<std::string>& args, Display display) {
  // The prefix matches both "--records" and "--records=file". With neither option given,
  // --no-records is added, so a test leaves records only when it asks for them.
  const bool namesRecords = std::any_of(args.begin(), args.end(), [](const std::string& arg) {
    return arg == "--no-records" || arg.rfind("--records", 0) == 0;
  });
  std::vector<std::string> all = args;
  if (!namesRecords) all.insert(all.begin(), "--no-records");
  return Run(STATION_SIM_PROGRAM, all, display);
}

Outcome RunProduction(const std::vector<std::string>& args, Display display) {
  return Run(STATION_PRODUCTION_PROGRAM, args, display);
}

Outcome RunProgramAt(const std::string& program, const std::vector<std::string>& args,
                     const RunPlace& place) {
  return Run(program, args, Display::AsGiven, place);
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
  // Must stop on a mismatch, since the loop indexes both lists by one count.
  ASSERT_EQ(got.size(), want.size()) << "stream tests in the pane";
  EXPECT_EQ(got[0], want[0]);
  for (std::size_t i = 1; i < got.size(); ++i) {
    // front() always exists here, as every section after the first begins with its head line.
    SCOPED_TRACE(want[i].front());
    // Together these let only the writer's lines move: A, wrote, B equals A, B, wrote, but not B,
    // A, wrote. Sorting shows that no line is missing or extra; dropping the writer's lines shows
    // that the rest kept their order.
    EXPECT_EQ(Sorted(got[i]), Sorted(want[i]));
    EXPECT_EQ(WithoutWriter(got[i]), WithoutWriter(want[i]));
  }
}

}  // namespace station::e2e
