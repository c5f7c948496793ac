// Records made by hand for the store and tool tests: a passing run, and failing ones of each
// kind, with the fields a test changes passed in.
#pragma once

#include <string>

#include "records/run_record.h"

namespace station::testing {

inline records::RunRecord PassingRecord(const std::string& started = "2026-12-15T09:00:00.000Z") {
  records::RunRecord record;
  records::RunIdentity& who = record.identity;
  who.started = started;
  who.ended = started.substr(0, 17) + "02.500Z";
  who.durationMs = 2500;
  who.host = "bench-3";
  who.program = "fast-production-test-sim";
  who.version = "0.9.4.12";
  who.simulated = true;
  who.scenario = "good-bench.json";
  RunOutcome& run = record.outcome;
  run.verdict = RunVerdict::Pass;
  run.reference = {0, 0x6A43};
  run.uut = {1, 0x6A40};
  run.options = {true, true, false, false, 1, TestSelection::Listed, {0, 1, 2, 3}};
  run.stages = {{"Basic Config", StageVerdict::Pass},
                {"Stream open/close", StageVerdict::Pass},
                {"Slow DIO pass 1", StageVerdict::Pass},
                {"Slow DIO pass 2", StageVerdict::Pass},
                {"Fast DIO test 0", StageVerdict::Pass}};
  run.slowDio = {{1, 0, 0, 0, 0}, {2, 0, 0, 0, 0}};
  run.fastDio = {{0, StageVerdict::Pass, 0, 0, 0}};
  run.resultPane = {"Overall: PASS", "", "Basic Config: ", "caf\xE9 \x80"};
  run.detailPane = {"-------- Test 0 --------"};
  return record;
}

// Slow DIO found line 5 stuck low in pass 1 and line 30 with complex errors in pass 2.
inline records::RunRecord StuckLineRecord(const std::string& started = "2026-12-15T10:00:00.000Z") {
  records::RunRecord record = PassingRecord(started);
  RunOutcome& run = record.outcome;
  run.verdict = RunVerdict::Fail;
  run.stages = {{"Basic Config", StageVerdict::Pass},
                {"Stream open/close", StageVerdict::Pass},
                {"Slow DIO pass 1", StageVerdict::Fail},
                {"Slow DIO pass 2", StageVerdict::Fail}};
  run.slowDio = {{1, 12, 0, 0x20, 0}, {2, 3, 0, 0, 0x40000000}};
  run.fastDio.clear();
  run.resultPane = {"Overall: FAIL"};
  return record;
}

// The cable held line 20 low and line 28 high through both Slow DIO passes: no mismatch, the
// lines seen alike by both boards.
inline records::RunRecord HeldLineRecord(const std::string& started = "2026-12-16T09:00:00.000Z") {
  records::RunRecord record = StuckLineRecord(started);
  record.outcome.slowDio = {{1, 0, 0, 0, 0, false, HeldLines{0x00100000, 0x10000000}},
                            {2, 0, 0, 0, 0, false, HeldLines{0x00100000, 0x10000000}}};
  return record;
}

// A stream test saw line 2 read high and the FIFO check warned.
inline records::RunRecord FastDioRecord(const std::string& started = "2026-12-16T08:00:00.000Z") {
  records::RunRecord record = PassingRecord(started);
  RunOutcome& run = record.outcome;
  run.verdict = RunVerdict::Fail;
  run.stages.back().verdict = StageVerdict::Fail;
  run.stages.push_back({"FIFO check", StageVerdict::Warning});
  run.fastDio = {{0, StageVerdict::Fail, 4096, 0x0004, 0}};
  run.fifo = FifoCheckResult{FifoVerdict::Mismatch, 8192, 131072};
  run.options.checkFifoSize = true;
  run.resultPane = {"Overall: FAIL"};
  return record;
}

}  // namespace station::testing
