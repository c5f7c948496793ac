// The records tool at a factory's scale: every stats view, the export and the report page over a
// generated file of 100,000 runs (tests/records/generated_records.h), each view against a plain
// SQL scan of the tables it needs. The goal: every stats view at most 2x its scan
// and at most 64 MB; the export in constant memory; the report page at most 2 MB, written in at
// most 2 s (page_MB is its size).
//
// Counters: tool_peak_MB is the peak resident set of the records tool itself (the program, run on
// the same file with its output to /dev/null: what a test engineer's machine gives it); x_scan is
// the view's time (in this process) over the plain scan's.
// The file is made once, in the temporary folder, and kept for later runs
// (STATION_RECORDS_BENCH_FILE names another).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "child_peak_memory.h"
#include "generated_records.h"
#include "records/sqlite/sqlite_record_store.h"
#include "records/tool/records_tool.h"
#include "text/exit_status.h"

namespace station {
namespace {

// The tool's peak resident set in bytes for these arguments, or -1 without the tool.
std::int64_t ToolPeak(const std::vector<std::string>& args, const std::string& file) {
#ifdef STATION_RECORDS_TOOL
  std::vector<std::string> all = {STATION_RECORDS_TOOL, "--db", file};
  all.insert(all.end(), args.begin(), args.end());
  return bench::ChildPeakBytes(std::move(all));
#else
  static_cast<void>(args);
  static_cast<void>(file);
  return -1;
#endif
}

const std::filesystem::path& BenchFile() {
  static const std::filesystem::path file = [] {
    const auto made = testing::GeneratedRecordsFile();
    if (!made.value) {
      std::fprintf(stderr, "%s\n", made.error.c_str());
      std::abort();
    }
    return *made.value;
  }();
  return file;
}

// A stream that counts what is written and keeps none of it.
class CountingBuffer : public std::streambuf {
 public:
  std::int64_t bytes = 0;

 protected:
  int overflow(int ch) override {
    ++bytes;
    return ch;
  }
  std::streamsize xsputn(const char*, std::streamsize count) override {
    bytes += count;
    return count;
  }
};

// Every row of the tables, every column read, in SQL: the floor the figures are held to.
double PlainScanSeconds(const std::vector<std::string>& tables) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(BenchFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  const auto start = std::chrono::steady_clock::now();
  std::int64_t sum = 0;
  for (const std::string& table : tables) {
    sqlite3_stmt* statement = nullptr;
    const std::string sql = "SELECT * FROM " + table;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
      for (int column = 0; column < sqlite3_column_count(statement); ++column) {
        sum += sqlite3_column_bytes(statement, column);
      }
    }
    sqlite3_finalize(statement);
  }
  const auto seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  sqlite3_close(db);
  benchmark::DoNotOptimize(sum);
  return seconds;
}

void Scan(benchmark::State& state, std::vector<std::string> tables) {
  for (auto _ : state) state.SetIterationTime(PlainScanSeconds(tables));
}

void View(benchmark::State& state, std::vector<std::string> args, std::vector<std::string> tables) {
  const std::string file = BenchFile().string();
  double viewSeconds = 0;
  std::int64_t bytes = 0;
  for (auto _ : state) {
    CountingBuffer counted;
    std::ostream out(&counted);
    std::ostringstream err;
    const auto start = std::chrono::steady_clock::now();
    const int status = records::RunRecordsTool(args, file, out, err);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != kExitDone) state.SkipWithError(err.str().c_str());
    state.SetIterationTime(seconds);
    viewSeconds += seconds;
    bytes = counted.bytes;
  }
  const double scan = tables.empty() ? 0 : PlainScanSeconds(tables);
  if (const std::int64_t peak = ToolPeak(args, file); peak >= 0) {
    state.counters["tool_peak_MB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
  }
  state.counters["out_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
  if (scan > 0) {
    state.counters["x_scan"] = viewSeconds / static_cast<double>(state.iterations()) / scan;
  }
}

const std::vector<std::string> kRunsTable = {"runs"};
const std::vector<std::string> kAll = {"runs", "stages", "slow_dio", "fast_dio"};

BENCHMARK_CAPTURE(Scan, runs, kRunsTable)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Scan, stages, std::vector<std::string>{"stages"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Scan, slow_and_fast_dio, std::vector<std::string>{"slow_dio", "fast_dio"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Scan, runs_and_lists, kAll)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(View, stats, std::vector<std::string>{"stats"}, kRunsTable)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(View, stats_by_day, std::vector<std::string>{"stats", "--by", "day"}, kRunsTable)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(View, stats_by_host, std::vector<std::string>{"stats", "--by", "host"},
                  kRunsTable)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(View, stats_by_product, std::vector<std::string>{"stats", "--by", "product"},
                  kRunsTable)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(View, stats_by_stage, std::vector<std::string>{"stats", "--by", "stage"},
                  std::vector<std::string>{"stages"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(View, stats_by_line, std::vector<std::string>{"stats", "--by", "line"},
                  std::vector<std::string>{"slow_dio", "fast_dio"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(View, stats_by_failure, std::vector<std::string>{"stats", "--by", "failure"},
                  kAll)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// One day of a hundred: the started index takes the day's rows only.
BENCHMARK_CAPTURE(View, stats_by_stage_one_day,
                  std::vector<std::string>{"stats", "--by", "stage", "--since", "2026-12-01",
                                           "--until", "2026-12-01"},
                  std::vector<std::string>{})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(View, list_last_20, std::vector<std::string>{"list", "--limit", "20"},
                  std::vector<std::string>{})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(View, export_csv, std::vector<std::string>{"export", "--format", "csv"}, kAll)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(View, export_jsonl, std::vector<std::string>{"export"},
                  std::vector<std::string>{"runs", "stages", "slow_dio", "fast_dio", "pane_lines"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// One board's history and figures: the serial index takes its runs only.
BENCHMARK_CAPTURE(View, list_one_board, std::vector<std::string>{"list", "--serial", "SN-012345"},
                  std::vector<std::string>{})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(View, stats_one_board, std::vector<std::string>{"stats", "--serial", "SN-012345"},
                  std::vector<std::string>{})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The board figures, each query alone, over the 60,000 boards of the file, against the plain scan
// of the runs they read.
enum class BoardQuery { Totals, PerDay, NeverPassed, MostRetested };

void Boards(benchmark::State& state, BoardQuery query) {
  records::SqliteRecordStore store(BenchFile(), records::OpenMode::ReadOnly);
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    bool read = false;
    switch (query) {
      case BoardQuery::Totals:
        read = store.Boards({}).value.has_value();
        break;
      case BoardQuery::PerDay:
        read = store.BoardsByGroup({}, records::YieldGrouping::Day).value.has_value();
        break;
      case BoardQuery::NeverPassed:
        read = store.NeverPassed({}).value.has_value();
        break;
      case BoardQuery::MostRetested:
        read = store.MostRetested({}, 20).value.has_value();
        break;
    }
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!read) state.SkipWithError("the store could not read the boards");
    state.SetIterationTime(took);
    seconds += took;
  }
  state.counters["x_scan"] =
      seconds / static_cast<double>(state.iterations()) / PlainScanSeconds(kRunsTable);
}
BENCHMARK_CAPTURE(Boards, totals, BoardQuery::Totals)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Boards, per_day, BoardQuery::PerDay)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Boards, never_passed, BoardQuery::NeverPassed)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Boards, most_retested, BoardQuery::MostRetested)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The whole report command: the figures from the store, the page, and the file written.
void Report(benchmark::State& state) {
  const std::string file = BenchFile().string();
  const std::filesystem::path page =
      std::filesystem::temp_directory_path() / "station-records-100k-report.html";
  const std::vector<std::string> args = {"report", "--html", page.string()};
  for (auto _ : state) {
    std::ostringstream out;
    std::ostringstream err;
    const auto start = std::chrono::steady_clock::now();
    const int status = records::RunRecordsTool(args, file, out, err);
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (status != kExitDone) state.SkipWithError(err.str().c_str());
  }
  std::error_code ignored;
  state.counters["page_MB"] =
      static_cast<double>(std::filesystem::file_size(page, ignored)) / (1024.0 * 1024.0);
  if (const std::int64_t peak = ToolPeak(args, file); peak >= 0) {
    state.counters["tool_peak_MB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
  }
}
BENCHMARK(Report)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace station

BENCHMARK_MAIN();
