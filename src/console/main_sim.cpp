// The station on the simulated bench: the default bench or a scenario file; with --headless it
// runs without an operator and reports the result pane on standard output.
#include <QApplication>
#include <QTimer>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "console/command_line.h"
#include "console/display_presence.h"
#include "console/headless_run.h"
#include "console/station_app.h"
#include "records/records_location.h"
#include "sim/bench.h"
#include "sim/default_bench.h"
#include "sim/scenario.h"

namespace {

constexpr const char* kProgram = "fast-production-test-sim";

// Saves the window once the first detection tick has shown the boards, then ends the loop.
void SaveScreenshotAfterFirstTick(station::TMainForm& form, const std::string& file) {
  auto done = std::make_shared<bool>(false);
  QObject::connect(&form, &station::TMainForm::DetectionTicked, &form, [&form, file, done] {
    if (*done) return;
    *done = true;
    const bool saved = form.grab().save(QString::fromStdString(file), "PNG");
    if (!saved) std::cerr << kProgram << ": cannot write the screenshot " << file << '\n';
    QCoreApplication::exit(saved ? 0 : 1);
  });
}

// Headless runs keep standard error for their own one-line reports: Qt's notice about a missing
// runtime folder (common on build machines) is left out; everything else Qt says still shows.
void HeadlessMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
  std::cerr << qFormatLogMessage(type, context, message).toStdString() << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  const station::ParsedCommandLine parsed =
      station::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.options) {
    std::cerr << kProgram << ": " << parsed.error << " (see --help)\n";
    return station::kExitUsage;
  }
  const station::SimOptions& options = *parsed.options;
  if (options.help) {
    std::cout << station::UsageText(kProgram);
    return 0;
  }

  if (options.actions.detailFile) {
    if (const auto problem = station::DetailFileProblem(*options.actions.detailFile)) {
      std::cerr << kProgram << ": " << *problem << '\n';
      return station::kExitUsage;
    }
  }

  station::sim::BenchConfig config = station::sim::DefaultBenchConfig();
  if (options.scenarioFile) {
    station::sim::ScenarioResult scenario = station::sim::LoadScenarioFile(*options.scenarioFile);
    if (!scenario.config) {
      std::cerr << kProgram << ": " << scenario.error << '\n';
      return station::kExitNoRun;
    }
    config = std::move(*scenario.config);
  }

  if (!options.headless && station::FindDisplay() == station::DisplayPresence::Absent) {
    std::cerr << kProgram << ": " << station::kNoDisplay << "; --headless runs without one\n";
    return station::kExitNoDisplay;
  }
  if (options.headless) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(HeadlessMessages);
  }
  int qtArgc = 1;  // our options are ours alone
  QApplication app(qtArgc, argv);
  station::PrepareApplication();
  station::records::UseStationNames();
  station::FormSetup setup;
  setup.library = std::make_shared<station::sim::Bench>(std::move(config));
  setup.captionSuffix = " (simulated bench)";
  // A demo's records never mix with production ones: a file of their own.
  if (!options.noRecords) {
    setup.records.file = options.recordsFile.value_or(
        station::records::DefaultRecordsFile(station::records::kSimulatedRecordsFileName));
  }
  setup.records.program = kProgram;
  setup.records.simulated = true;
  if (options.scenarioFile) {
    setup.records.scenario = std::filesystem::path(*options.scenarioFile).filename().string();
  }
  station::TMainForm form(std::move(setup));

  std::unique_ptr<station::HeadlessRun> headless;
  if (options.headless) {
    headless = std::make_unique<station::HeadlessRun>(form, options.actions, std::cout, std::cerr);
  } else if (options.screenshotFile) {
    SaveScreenshotAfterFirstTick(form, *options.screenshotFile);
  }
  station::ShowCentred(form);
  const int status = QApplication::exec();
  return station::EndStation(form, status);
}
