// A station on the simulated bench, with a fake window and a manual clock: what the engine tests
// click on. Given-up threads are ended before the station goes, so that no test leaks one.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/detection_tick.h"
#include "engine/run_sequence.h"
#include "engine/shutdown.h"
#include "engine/station.h"
#include "fake_console.h"
#include "log/memory_pane.h"
#include "manual_clock.h"
#include "observed_library.h"
#include "sim/bench.h"
#include "sim/default_bench.h"
#include "sim/fault_builders.h"

namespace station::testing {

inline constexpr DeviceIndex kRef = 0;
inline constexpr DeviceIndex kUut = 1;

// The default boards (reference 0x6A43 at 0, UUT at 1) on a good cable, data flowing at once.
inline sim::BenchConfig IdealBench(std::uint32_t uutProductId = sim::kUnderTestProductId,
                                   std::vector<sim::Fault> faults = {}) {
  sim::BenchConfig config = sim::DefaultBenchConfig(sim::Timing::Ideal);
  config.boards[1].productId = uutProductId;
  config.faults = std::move(faults);
  return config;
}

class BenchStation {
 public:
  explicit BenchStation(sim::BenchConfig config,
                        std::chrono::milliseconds readTimeout = std::chrono::seconds(1),
                        std::chrono::microseconds realSleep = std::chrono::microseconds(200))
      : bench(std::make_shared<sim::Bench>(std::move(config), readTimeout)),
        library(std::make_shared<ObservedLibrary>(bench)),
        clock(realSleep),
        station(library, result, detail),
        console(station.log) {
    CheckTimeTimer(station, console);
  }
  ~BenchStation() { EXPECT_TRUE(ShutDownWorkers(station, std::chrono::seconds(60))); }

  void Click(bool singleTest = false) { TestButtonClick(station, console, clock, singleTest); }
  // What the event loop does once the click has returned.
  void ReturnToEventLoop() { station.log.FlushPendingLog(); }

  std::vector<std::string> Lines() const { return result.Lines(); }
  std::vector<std::string> Details() const { return detail.Lines(); }
  bool HasLine(const std::string& line) const {
    const auto lines = Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  long CountStarting(const std::string& prefix) const {
    const auto lines = Lines();
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
  }

  void TickAllOptions() {
    console.checkDioConfig = true;
    console.checkSlowDio = true;
  }

  std::shared_ptr<sim::Bench> bench;
  std::shared_ptr<ObservedLibrary> library;  // the station's view of the bench
  MemoryPane result;
  MemoryPane detail{std::vector<std::string>{"Memo1"}};
  ManualClock clock;
  Station station;
  FakeConsole console;
};

// Lines the stream threads queue: they interleave from run to run, so tests take them apart.
inline bool IsThreadLine(const std::string& line) {
  return line.rfind("  ", 0) == 0 || line.rfind('\t', 0) == 0;
}

}  // namespace station::testing
