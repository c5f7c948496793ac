/*
 * Finds the first failing stage in recorded order, then compares its name with names built from
 * the Slow DIO passes and Fast DIO tests to learn which lines were wrong. A failing stage that
 * matches neither is still returned by name.
 */
#include "records/report/first_failure.h"

#include <algorithm>

#include "records/outcome_names.h"

namespace station::records {

namespace {

std::string StageName(const char* prefix, int number) {
  std::string name = prefix;
  name += std::to_string(number);
  return name;
}

}  // namespace

FailureFigures FirstFailure(const RunRecord& record) {
  const RunOutcome& run = record.outcome;
  FailureFigures failure;
  failure.runs = 1;
  const auto failed = std::find_if(run.stages.begin(), run.stages.end(), [](const auto& stage) {
    return stage.verdict == StageVerdict::Fail;
  });
  if (failed == run.stages.end()) {
    failure.ending = std::string(Name(run.ending));
    return failure;
  }
  failure.stage = failed->name;
  for (const SlowDioPassOutcome& pass : run.slowDio) {
    if (failed->name == StageName(kStageSlowDioPass, pass.pass)) {
      // A line counts under any kind of finding: stuck high 0x1 and stuck low 0x4 give 0x5.
      failure.lines = pass.stuckHigh | pass.stuckLow | pass.complex;
      if (pass.held) failure.lines |= pass.held->low | pass.held->high;
      return failure;
    }
  }
  // A test listed twice ran twice: the store takes the larger mask, and so does this.
  for (const FastDioTestOutcome& test : run.fastDio) {
    if (failed->name == StageName(kStageFastDioTest, test.test)) {
      // Compared as numbers, not joined: repeats with masks 0x3 and 0x4 give 0x4, not 0x7.
      failure.lines = std::max<std::uint32_t>(failure.lines, test.highMask | test.lowMask);
    }
  }
  return failure;
}

}  // namespace station::records
