// A click on a test button: the whole production test of the board under test, run on the
// station's thread from the pre-checks to the verdict.
#pragma once

#include <optional>

#include "engine/clock.h"
#include "engine/console.h"
#include "engine/run_outcome.h"
#include "engine/sequence_aborts.h"
#include "engine/sequence_context.h"
#include "engine/station.h"
#include "engine/stream_buffers.h"

namespace station {

// Handler of both test buttons; `singleTest` for the single-test button. A click while a run is
// in progress does nothing. Returns what the run found, once its verdict is shown; nothing when
// the click started no run.
std::optional<RunOutcome> TestButtonClick(Station& station, Console& console, Clock& clock,
                                          bool singleTest);

// The staged sequence of the run `context` belongs to; returns kPass or kFail.
StatusCode RunTestSequence(SequenceContext& context, Station& station, Console& console,
                           Clock& clock, const StreamBuffers& buffers);

// The test number a listed entry names ("Test 2" gives 2); -1 when it names none.
int ListedTestNumber(const std::string& entry);

}  // namespace station
