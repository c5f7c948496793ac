// The records tool at a factory's scale: every stats view and the export over a generated file of
// 100,000 runs (real records' shapes multiplied: passes, stuck lines, Fast DIO mismatches,
// unplugs, lock-ups and FIFO warnings, on four hosts and two products, over 100 days), each
// against a plain SQL scan of the tables it needs. The goal: every stats view at most 2x its scan
// and at most 64 MB; the export in constant memory.
//
// Counters: tool_peak_MB is the peak resident set of the records tool itself (the program, run on
// the same file with its output to /dev/null: what a test engineer's machine gives it); x_scan is
// the view's time (in this process) over the plain scan's.
// The file is made once, in the temporary folder, and kept for later runs
// (STATION_RECORDS_BENCH_FILE names another).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "records/record_uuid.h"
#include "records/records_tool.h"
#include "records/sqlite_record_store.h"

extern char** environ;

namespace station {
namespace {

constexpr int kRuns = 100000;
constexpr int kBatch = 2000;

// The tool's peak resident set in bytes for these arguments, or -1 without the tool.
std::int64_t ToolPeak(const std::vector<std::string>& args, const std::string& file) {
#ifdef STATION_RECORDS_TOOL
  std::vector<std::string> all = {STATION_RECORDS_TOOL, "--db", file};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return -1;
  }
  return static_cast<std::int64_t>(usage.ru_maxrss) * 1024;
#else
  static_cast<void>(args);
  static_cast<void>(file);
  return -1;
#endif
}

std::string ResultLine(int i) {
  char text[96];
  std::snprintf(text, sizeof text, "Test %d: Channel %d mismatch count 0, words %08X", i % 4, i,
                0x1000u * static_cast<unsigned>(i));
  return text;
}

// One of the record shapes a bench shows, by number.
records::RunRecord Shaped(int n) {
  records::RunRecord record;
  records::RunIdentity& who = record.identity;
  const long long second = 1796000000LL + n * 86LL;  // 100 days of runs
  char started[32];
  const std::time_t time = static_cast<std::time_t>(second);
  std::tm utc{};
  gmtime_r(&time, &utc);
  std::strftime(started, sizeof started, "%Y-%m-%dT%H:%M:%S", &utc);
  who.started = std::string(started) + ".123Z";
  who.ended = std::string(started) + ".923Z";
  who.durationMs = 800;
  who.host = "bench-" + std::to_string(n % 4);
  who.program = "fast-production-test";
  who.version = "1.0.1.43";
  who.uuid = records::NewUuid();
  RunOutcome& run = record.outcome;
  run.verdict = RunVerdict::Pass;
  run.reference = {0, 0x6A43};
  run.uut = {1, n % 3 == 0 ? 0x6A41u : 0x6A40u};
  run.options = {true, true, n % 5 == 0, false, 1, TestSelection::Listed, {0, 1, 2, 3}};
  run.stages = {{"Basic Config", StageVerdict::Pass},
                {"Stream open/close", StageVerdict::Pass},
                {"Slow DIO pass 1", StageVerdict::Pass},
                {"Slow DIO pass 2", StageVerdict::Pass}};
  run.slowDio = {{1, 0, 0, 0, 0, false}, {2, 0, 0, 0, 0, false}};
  for (int test = 0; test < 4; ++test) {
    run.stages.push_back({"Fast DIO test " + std::to_string(test), StageVerdict::Pass});
    run.fastDio.push_back({test, StageVerdict::Pass, 0, 0, 0});
  }
  if (n % 5 == 0) {
    run.stages.push_back({"FIFO check", n % 15 == 0 ? StageVerdict::Warning : StageVerdict::Pass});
    run.fifo = FifoCheckResult{n % 15 == 0 ? FifoVerdict::Mismatch : FifoVerdict::Match,
                               n % 15 == 0 ? 8192 : 131072, 131072};
  }
  switch (n % 23) {
    case 3:  // a stuck line
      run.verdict = RunVerdict::Fail;
      run.stages[2].verdict = StageVerdict::Fail;
      run.slowDio[0] = {1, 12, 0, 1u << (n % 32), 0, false};
      break;
    case 7:  // a Fast DIO mismatch
      run.verdict = RunVerdict::Fail;
      run.stages[5].verdict = StageVerdict::Fail;
      run.fastDio[1] = {1, StageVerdict::Fail, 4096, static_cast<std::uint16_t>(1u << (n % 16)), 0};
      break;
    case 11:  // an unplug in Slow DIO
      run.verdict = RunVerdict::Fail;
      run.ending = RunEnding::Disconnection;
      run.uutDisconnected = true;
      run.uut.productId.reset();
      run.stages.resize(3);
      run.stages[2].verdict = StageVerdict::Fail;
      run.slowDio = {{1, 200, 0, 0, 0, true}};
      run.fastDio.clear();
      run.fifo.reset();
      break;
    case 17:  // a lock-up
      run.verdict = RunVerdict::Fail;
      run.ending = RunEnding::LockUp;
      run.lockUp = {LockedThreads::Reader, 1, "board under test"};
      run.stages[6].verdict = StageVerdict::Fail;
      break;
    default:
      break;
  }
  for (int i = 0; i < 24; ++i) run.resultPane.push_back(ResultLine(i));
  run.resultPane.insert(run.resultPane.begin(),
                        run.verdict == RunVerdict::Pass ? "Overall: PASS" : "Overall: FAIL");
  for (int i = 0; i < 6; ++i) run.detailPane.push_back("detail " + ResultLine(i));
  return record;
}

const std::filesystem::path& BenchFile() {
  static const std::filesystem::path file = [] {
    const char* given = std::getenv("STATION_RECORDS_BENCH_FILE");
    std::filesystem::path path =
        given != nullptr ? std::filesystem::path(given)
                         : std::filesystem::temp_directory_path() / "station-records-100k.sqlite";
    std::error_code ignored;
    if (std::filesystem::exists(path, ignored)) {
      const auto listed = records::SqliteRecordStore(path, records::OpenMode::ReadOnly).Totals({});
      if (listed.value && listed.value->runs == kRuns) return path;
      std::filesystem::remove(path, ignored);
    }
    std::fprintf(stderr, "making %s (%d runs)...\n", path.string().c_str(), kRuns);
    records::SqliteRecordStore store(path, records::OpenMode::ReadWrite);
    for (int first = 0; first < kRuns; first += kBatch) {
      std::vector<records::RunRecord> batch;
      for (int n = first; n < first + kBatch; ++n) batch.push_back(Shaped(n));
      const auto saved = store.SaveAll(batch);
      if (!saved.value) {
        std::fprintf(stderr, "%s\n", saved.error.c_str());
        std::abort();
      }
    }
    return path;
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
    if (status != records::kToolOk) state.SkipWithError(err.str().c_str());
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

}  // namespace
}  // namespace station

BENCHMARK_MAIN();
