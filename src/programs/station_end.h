// How a station program ends, with or without its window: without waiting forever on a thread
// stuck in the board library.
#pragma once

#include "operator/operator_model.h"
#include "operator/run_recorder.h"

namespace station {

// The last run's record is saved, the model closed, then worker threads are let end (about two
// seconds at most). When one is still running, standard output is flushed and the process ends at
// once with `status`, skipping the destructors that it could race.
int EndStation(OperatorModel& model, RunRecorder* recorder, int status);

}  // namespace station
