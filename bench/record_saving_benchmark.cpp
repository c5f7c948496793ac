// What saving a verbose run's record costs the window's thread (the goal: well under 50 ms), and
// what the writer thread then spends on the file. A verbose run of all four stream tests leaves
// 4 x 32768 word lines in the detail pane.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "log/log.h"
#include "programs/run_record_saver.h"
#include "records/record_time.h"
#include "records/sqlite/sqlite_record_store.h"
#include "window_qt/qt_pane.h"

namespace station {
namespace {

constexpr int kDetailLines = 4 * 32768;

std::filesystem::path BenchFolder() {
  static const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / "station-record-saving-benchmark";
  std::filesystem::create_directories(folder);
  return folder;
}

std::vector<std::string> VerboseDetailLines() {
  std::vector<std::string> lines;
  lines.reserve(kDetailLines);
  char text[64];
  for (int j = 0; j < kDetailLines; ++j) {
    const unsigned word = 0xFFFFu & ~(1u << (j % 16));
    std::snprintf(text, sizeof text, "@%04X got %04X expected %04X", j % 32768, word, word);
    lines.emplace_back(text);
  }
  return lines;
}

RunOutcome VerboseOutcome() {
  RunOutcome outcome;
  outcome.verdict = RunVerdict::Pass;
  outcome.reference = {0, 0x6A43};
  outcome.uut = {1, 0x6A40};
  outcome.options = {true, true, true, true, 1, TestSelection::Listed, {0, 1, 2, 3}};
  for (int n = 0; n < 4; ++n) {
    outcome.stages.push_back({kStageFastDioTest + std::to_string(n), StageVerdict::Pass});
    outcome.fastDio.push_back({n, StageVerdict::Pass, 0, 0, 0});
  }
  return outcome;
}

// The window's part: the panes taken into the outcome and the record queued, as after a click.
void BM_SaveVerboseRunOnTheWindowThread(benchmark::State& state) {
  QPlainTextEdit resultEdit;
  QPlainTextEdit detailEdit;
  QtPane result(resultEdit, std::vector<std::string>(60, "Test 0 => Test board writing ..."));
  QtPane detail(detailEdit);
  Log log(result, detail);
  const auto file = BenchFolder() / "window.sqlite";
  std::filesystem::remove(file);
  RecordsSetup setup;
  setup.file = file.string();
  setup.program = "benchmark";
  RunRecordSaver saver(setup, "0", log.Queue());
  std::string joined;
  for (const std::string& line : VerboseDetailLines())
    joined += (joined.empty() ? "" : "\r\n") + line;
  for (auto _ : state) {
    // The run: its detail lines are copied as they are logged.
    state.PauseTiming();
    detail.Clear();
    saver.BeforeClick(log);
    log.LogDetail(joined);
    state.ResumeTiming();
    saver.AfterClick(VerboseOutcome(), log);
    state.PauseTiming();
    saver.WaitUntilSaved();
    state.ResumeTiming();
  }
  state.counters["detail_lines"] = detail.LineCount();
}

// The writer thread's part: one record of a verbose run into the SQLite file.
void BM_StoreVerboseRecord(benchmark::State& state) {
  const auto file = BenchFolder() / "store.sqlite";
  std::filesystem::remove(file);
  records::SqliteRecordStore store(file, records::OpenMode::ReadWrite);
  records::RunRecord record{{}, VerboseOutcome()};
  record.identity.started = records::FormatUtc(std::chrono::system_clock::now());
  record.identity.ended = record.identity.started;
  record.outcome.detailPane = VerboseDetailLines();
  for (auto _ : state) {
    const auto saved = store.Save(record);
    if (!saved.value) state.SkipWithError(saved.error.c_str());
  }
}

BENCHMARK(BM_SaveVerboseRunOnTheWindowThread)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StoreVerboseRecord)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace station

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(
      std::filesystem::temp_directory_path() / "station-record-saving-benchmark", ignored);
  return 0;
}
