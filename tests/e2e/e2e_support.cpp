#include "e2e_support.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <algorithm>
#include <fstream>
#include <sstream>

namespace station::e2e {

namespace {

// Longer than any run of the example benches takes, shorter than ctest's own limit.
constexpr int kRunLimitMs = 240'000;

std::vector<std::string> Lines(std::istream& in) {
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> Lines(const QByteArray& bytes) {
  std::istringstream in(bytes.toStdString());
  return Lines(in);
}

std::vector<std::string> ReadLines(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return Lines(in);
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

// Started directly, with no shell: arguments reach the program exactly as given, on every platform.
Outcome Run(const char* program, const std::vector<std::string>& args, Display display) {
  QStringList arguments;
  for (const std::string& arg : args) arguments << QString::fromStdString(arg);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  if (display == Display::None) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
      environment.remove(QString::fromLatin1(name));
    }
  }
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setStandardInputFile(QProcess::nullDevice());
  process.start(QString::fromUtf8(program), arguments);

  Outcome outcome;
  if (!process.waitForFinished(kRunLimitMs)) {
    process.kill();
    process.waitForFinished();
    ADD_FAILURE() << program << " did not finish: " << process.errorString().toStdString();
    return outcome;
  }
  outcome.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  outcome.out = Lines(process.readAllStandardOutput());
  outcome.err = Lines(process.readAllStandardError());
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
