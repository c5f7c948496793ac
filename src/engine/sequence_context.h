// The state of one run of the test sequence, handed by reference to the stages.
#pragma once

#include <cstdint>

#include "engine/run_outcome.h"
#include "engine/status_code.h"
#include "log/pane.h"

namespace station {

// One Slow DIO pass: what the comparisons have seen so far.
struct SlowDioPassState {
  int mismatchCount = 0;
  std::uint32_t stuckHigh = 0;  // received 1 while the driving side showed 0
  std::uint32_t stuckLow = 0;   // received 0 while the driving side showed 1
  HeldLines held;               // both sides saw the line away from the written word
};

struct SequenceContext {
  StatusCode result = kTesting;
  // Head line of the current stage; marking "no line" does nothing, and neither does marking a
  // line from before a clear of the pane.
  LineIndex stageHead;
  bool stageFailed = false;
  bool singleTest = false;
  // Stream tests that started in this run: a Fast DIO stage that started none passed nothing.
  int streamTestsStarted = 0;
  SlowDioPassState slowDio;
  // What the run found, filled by each stage where it decides its verdict.
  RunOutcome outcome;
};

}  // namespace station
