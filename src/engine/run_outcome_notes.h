// The small steps by which the stages fill the run's outcome, so that each fill point is one call.
#pragma once

#include <string>

#include "device/device_library.h"
#include "engine/console.h"
#include "engine/run_outcome.h"
#include "engine/station.h"
#include "log/log.h"

namespace station {

void NoteStage(RunOutcome& outcome, std::string name, bool failed);
// A mismatch is a warning: the FIFO check never fails a run.
void NoteFifoCheck(RunOutcome& outcome, const FifoCheckResult& fifo);

// The operator's options as the run reads them when it starts.
RunOptions ReadRunOptions(const Console& console, bool singleTest, bool verboseLog);

// The boards as the run starts, before any stage: a board unplugged later is still known by the
// product ID it answered with.
void NoteBoards(RunOutcome& outcome, Station& station);

// The run has shown its verdict.
RunOutcome FinishOutcome(RunOutcome outcome, bool passed);

// What the station's thread does once the click has returned, as a window's event loop would: the
// lines the threads have queued go into the panes; then the result pane, and the detail lines
// copied since Log::StartDetailCopy (called before the click), go into the outcome. Lines that a
// given-up thread queues later are not this run's.
void TakeRunPanes(RunOutcome& outcome, Log& log);

}  // namespace station
