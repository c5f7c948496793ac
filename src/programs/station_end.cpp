#include "programs/station_end.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/shutdown.h"

namespace station {

int EndStation(OperatorModel& model, RunRecorder* recorder, int status) {
  // The last run's record is saved (or set aside in the side file) before anything can end the
  // process early.
  if (recorder != nullptr) recorder->Finish();
  model.Close();
  if (!ShutDownWorkers(model.station(), std::chrono::milliseconds(2000))) {
    // A thread still running may race the destructors of statics: end without them, once what
    // was printed is out (std::_Exit flushes nothing, and every C++ library has it).
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
  }
  return status;
}

}  // namespace station
