/*
 * Makes run records from their numbers and keeps them in a SQLite file that later callers reuse.
 * GeneratedRecord picks host, board and outcome by remainders of n, so the mix is the same each
 * time and only the UUID is new. GeneratedRecordsFile first asks Complete whether the file already
 * holds the full count of runs. If not, it saves the records batch by batch to a partial file,
 * closes it and renames it into place.
 */
#include "generated_records.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "records/record_time.h"
#include "records/record_uuid.h"
#include "records/sqlite/record_schema.h"
#include "records/sqlite/sqlite_record_store.h"

namespace station::testing {

namespace {

// The run count must be a multiple of this. The filling loop writes whole batches (100,000 / 2,000
// = 50), and a remainder would overshoot the count that Complete compares for equality.
constexpr int kBatch = 2000;

// For i = 5 this gives "Test 1: Channel 5 mismatch count 0, words 00005000".
std::string ResultLine(int i) {
  char text[96];
  std::snprintf(text, sizeof text, "Test %d: Channel %d mismatch count 0, words %08X", i % 4, i,
                0x1000u * static_cast<unsigned>(i));
  return text;
}

std::string Numbered(const char* prefix, const std::string& rest) {
  std::string text = prefix;
  text += rest;
  return text;
}

// True only when the totals can be read and the count is exact. A missing file is answered before
// a store is opened on it, and a failed read counts as incomplete, so the caller makes the file
// again.
bool Complete(const std::filesystem::path& file) {
  std::error_code ignored;
  if (!std::filesystem::exists(file, ignored)) return false;
  const auto totals = records::SqliteRecordStore(file, records::OpenMode::ReadOnly).Totals({});
  return totals.value && totals.value->runs == kGeneratedRuns;
}

}  // namespace

records::RunRecord GeneratedRecord(int n) {
  records::RunRecord record;
  records::RunIdentity& who = record.identity;
  // Runs start 86 seconds apart, so 100,000 of them span 8,600,000 seconds, about 99.5 days.
  const long long second = 1796000000LL + n * 86LL;  // 100 days of runs
  const std::string time = records::FormatUtc(records::TimePoint(
      std::chrono::duration_cast<records::TimePoint::duration>(std::chrono::seconds(second))));
  // The first 19 characters reach down to the whole second. The fixed fractions put the end 800 ms
  // after the start, in step with durationMs.
  who.started = time.substr(0, 19);
  who.started += ".123Z";
  who.ended = time.substr(0, 19);
  who.ended += ".923Z";
  who.durationMs = 800;
  who.host = Numbered("bench-", std::to_string(n % 4));
  who.program = "fast-production-test";
  who.version = "0.9.4.12";
  who.uuid = records::NewUuid();
  // Production runs of 60,000 boards: board k first at run k, and the first 40,000 tested again
  // at run k + 60,000.
  char serial[16];
  std::snprintf(serial, sizeof serial, "SN-%06d", n % kGeneratedBoards);
  who.serial = serial;
  who.operatorName = Numbered("operator-", std::to_string(n % 3));
  who.productionPlan = "plan-0a1b2c3d";
  who.retest = n >= kGeneratedBoards;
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
  // The four stages above hold indices 0 to 3, so Fast DIO test t lands at stage 4 + t. The
  // failure cases below rely on these positions.
  for (int test = 0; test < 4; ++test) {
    run.stages.push_back({Numbered("Fast DIO test ", std::to_string(test)), StageVerdict::Pass});
    run.fastDio.push_back({test, StageVerdict::Pass, 0, 0, 0});
  }
  // Must agree with the n % 5 option set above. Run 35 gets a match; run 30 gets a mismatch after
  // 8192, which is only a stage warning and leaves the run's verdict alone.
  if (n % 5 == 0) {
    run.stages.push_back({"FIFO check", n % 15 == 0 ? StageVerdict::Warning : StageVerdict::Pass});
    run.fifo = FifoCheckResult{n % 15 == 0 ? FifoVerdict::Mismatch : FifoVerdict::Match,
                               n % 15 == 0 ? 8192 : 131072, 131072};
  }
  // Four remainders out of 23 fail, 4,348 runs each and 17,392 in all; the other runs keep the
  // passing record built above.
  switch (n % 23) {
    case 3:  // a stuck line
      run.verdict = RunVerdict::Fail;
      run.stages[2].verdict = StageVerdict::Fail;
      // One bit marks the stuck line: run 26 (26 % 23 = 3) sets bit 26. The remainder by 32 keeps
      // the shift within the word.
      run.slowDio[0] = {1, 12, 0, 1u << (n % 32), 0, false};
      break;
    case 7:  // a Fast DIO mismatch
      run.verdict = RunVerdict::Fail;
      // Stage 5 is Fast DIO test 1, the same test as fastDio[1]. Run 30 sets bit 14 of the 16-bit
      // mask.
      run.stages[5].verdict = StageVerdict::Fail;
      run.fastDio[1] = {1, StageVerdict::Fail, 4096, static_cast<std::uint16_t>(1u << (n % 16)), 0};
      break;
    case 11:  // an unplug in Slow DIO
      run.verdict = RunVerdict::Fail;
      run.ending = RunEnding::Disconnection;
      run.uutDisconnected = true;
      run.uut.productId.reset();
      // Keeps the stages up to Slow DIO pass 1, where the run broke off. The later results, with
      // any FIFO check added above, are cleared so that the record holds nothing from after the
      // unplug.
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
  // Put in front only now, because the switch above may have changed the verdict. The pane ends up
  // with 25 lines.
  run.resultPane.insert(run.resultPane.begin(),
                        run.verdict == RunVerdict::Pass ? "Overall: PASS" : "Overall: FAIL");
  for (int i = 0; i < 6; ++i) run.detailPane.push_back(Numbered("detail ", ResultLine(i)));
  return record;
}

records::StoreResult<std::filesystem::path> GeneratedRecordsFile() {
  using Result = records::StoreResult<std::filesystem::path>;
  const char* given = std::getenv("STATION_RECORDS_BENCH_FILE");
  // Named for the schema it was made in, so that a file made by an older build is not taken
  // for one of this build's.
  std::string name = "station-records-100k-v";
  name += std::to_string(records::kSchemaVersion);
  name += ".sqlite";
  const std::filesystem::path file = given != nullptr
                                         ? std::filesystem::path(given)
                                         : std::filesystem::temp_directory_path() / name;
  if (Complete(file)) return Result::Success(file);
  std::fprintf(stderr, "making %s (%d runs)...\n", file.string().c_str(), kGeneratedRuns);
  std::filesystem::path partial = file;
  // The partial file lies in the same folder as the final one, so the rename stays within one file
  // system.
  partial += ".";
  partial += records::NewUuid().substr(0, 8);
  {
    // The store lives in a block of its own so that it is closed before the file is renamed.
    records::SqliteRecordStore store(partial, records::OpenMode::ReadWrite);
    for (int first = 0; first < kGeneratedRuns; first += kBatch) {
      std::vector<records::RunRecord> batch;
      for (int n = first; n < first + kBatch; ++n) batch.push_back(GeneratedRecord(n));
      const auto saved = store.SaveAll(batch);
      if (!saved.value) return Result::Failure(saved.problem, saved.error);
    }
  }
  std::error_code renamed;
  std::filesystem::rename(partial, file, renamed);
  if (renamed) {
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    // Another program may have made it meanwhile.
    if (Complete(file)) return Result::Success(file);
    return Result::Failure(records::StoreProblem::Unusable,
                           file.string() + ": " + renamed.message());
  }
  return Result::Success(file);
}

}  // namespace station::testing
