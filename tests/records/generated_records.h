// A factory's records file, made up: 100,000 runs in the shapes real records take (passes, stuck
// lines, Fast DIO mismatches, unplugs, lock-ups and FIFO warnings, on four hosts and two
// products, over 100 days), every one a production run of one of 60,000 boards. The benchmarks
// and the report page's browser tests read it.
#pragma once

#include <filesystem>

#include "records/record_store.h"

namespace station::testing {

inline constexpr int kGeneratedRuns = 100000;
inline constexpr int kGeneratedBoards = 60000;

// The record of run `n` (0 .. kGeneratedRuns - 1).
records::RunRecord GeneratedRecord(int n);

// The file, in the temporary folder and named for the schema version (STATION_RECORDS_BENCH_FILE
// names another), made on first use (about half a minute) and kept for later runs and other
// programs. It is made under a name of its own and renamed into place, so that a program stopped
// half way, or two making it at once, never leave a half file where the name points.
records::StoreResult<std::filesystem::path> GeneratedRecordsFile();

}  // namespace station::testing
