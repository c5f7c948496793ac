// Everything the station keeps between ticks and runs, owned by the operator model and handed
// down by reference. No globals.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "device/device_calls.h"
#include "device/device_library.h"
#include "device/roles.h"
#include "engine/given_up_threads.h"
#include "engine/status_code.h"
#include "engine/stream_plan.h"
#include "log/log.h"
#include "log/pane.h"

namespace station {

struct Station {
  Station(DeviceLibraryPtr deviceLibrary, Pane& resultPane, Pane& detailPane)
      : library(std::move(deviceLibrary)),
        log(resultPane, detailPane),
        calls(*library, roles, log, flags) {}
  Station(const Station&) = delete;
  Station& operator=(const Station&) = delete;

  DeviceLibraryPtr library;  // shared with the worker threads
  // Why the board maker's library could not be used, in the operator's words; empty when it can.
  // The detection tick shows it, and a click is refused with it.
  std::string boardLibraryProblem;
  Roles roles;
  DisconnectFlags flags;
  TestPlan plan = InitialTestPlan();
  bool PlanAnnounced = false;
  Log log;
  DeviceCalls calls;
  StatusCode StatusShown = kIdle;
  // Mirror of the VerboseLog check box, read by the stream reader thread.
  std::shared_ptr<std::atomic<bool>> verboseLog = std::make_shared<std::atomic<bool>>(false);
  // A run is in progress: a second click must not start another.
  bool runInProgress = false;
  // Threads given up after a lock-up, kept until they end or the station shuts down.
  GivenUpThreads givenUp;
};

}  // namespace station
