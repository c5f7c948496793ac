// A click whose stream test runs in virtual time, the worker threads' time apart from the
// window's: both threads wait at their first frame until their end comes, the window's first pass
// once they are there is held for a while (a menu held open, a caption dragged), and every later
// wait of the watch lasts a virtual second. At the threads' end time stands still until they have
// stamped it, so that no step of the test's own outruns them.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "bench_station.h"
#include "engine/run_outcome.h"
#include "engine/run_sequence.h"

namespace station::testing {

struct VirtualStreamTime {
  std::chrono::milliseconds threadsEnd{0};  // after the watch starts
  // The clock readings the threads take then: one per thread that ends, one per board found gone.
  int stamps = 0;
  std::chrono::milliseconds hold{0};
};

// Real time, only as a safety net for a thread that never gets where the test waits for it.
inline void WaitUntil(const std::function<bool()>& done) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) {
      ADD_FAILURE() << "the worker threads never got there";
      return;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

inline std::optional<RunOutcome> ClickInVirtualTime(BenchStation& bench, VirtualStreamTime time,
                                                    bool singleTest) {
  using std::chrono::milliseconds;
  ManualClock& clock = bench.clock;
  const auto now = [&clock, start = clock.Peek()] {
    return milliseconds((clock.Peek() - start) / (ManualClock::kFrequency / 1000));
  };
  // Held by the library's hook, which threads given up may still call once the click is over.
  struct Gate {
    std::atomic<int> arrived{0};
    std::atomic<bool> over{false};  // the click is over: whoever still waits goes on
  };
  const auto gate = std::make_shared<Gate>();
  bench.library->onFrame = [gate, now, end = time.threadsEnd](DeviceIndex,
                                                              ObservedLibrary::FramePhase phase) {
    if (phase != ObservedLibrary::FramePhase::Entered || now() >= end || gate->over) return;
    ++gate->arrived;
    while (now() < end && !gate->over) std::this_thread::sleep_for(std::chrono::microseconds(50));
  };
  const auto passTo = [&](milliseconds to) {
    if (now() < time.threadsEnd && time.threadsEnd <= to) {
      clock.Advance(time.threadsEnd - now());
      WaitUntil([&] { return clock.WorkerReads() >= time.stamps; });
    }
    if (now() < to) clock.Advance(to - now());
  };
  bool watching = false;
  bench.console.onProcessMessages = [&] {
    if (watching || gate->arrived < 2) return;
    watching = true;
    // What a window's loop does meanwhile: the lines the threads queued before their frames.
    bench.station.log.FlushPendingLog();
    passTo(now() + time.hold);
  };
  bench.clock.onSleep = [&] {
    if (watching) passTo(now() + std::chrono::seconds(1));
  };
  std::optional<RunOutcome> outcome =
      TestButtonClick(bench.station, bench.console, bench.clock, singleTest);
  bench.console.onProcessMessages = nullptr;
  bench.clock.onSleep = nullptr;
  gate->over = true;
  return outcome;
}

}  // namespace station::testing
