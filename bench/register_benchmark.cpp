// 1000 register calls on the realistic bench against 1000 USB round trips of 125 us.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "sim/bench.h"
#include "sim/default_bench.h"

namespace station::sim {
namespace {

constexpr int kCalls = 1000;

void BM_RegisterCalls(benchmark::State& state) {
  Bench bench(DefaultBenchConfig(Timing::Realistic));
  // 1000 calls of 125 us each give 0.125 s, so floor_us reports 125,000.
  const double floorSeconds = kCalls * std::chrono::duration<double>(kUsbRoundTrip).count();
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < kCalls; ++n) {
      std::uint32_t word = 0;
      benchmark::DoNotOptimize(bench.DIO_ReadAll(1, &word));
    }
    // The clock is read once around the whole batch, so its own cost is spread over 1000 calls.
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["floor_us"] = floorSeconds * 1e6;
  // Averages the batches before comparing: a total of 0.5 s over two iterations is 0.25 s each, a
  // ratio of 2.
  state.counters["ratio_to_floor"] =
      total / (static_cast<double>(state.iterations()) * floorSeconds);
}

BENCHMARK(BM_RegisterCalls)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace station::sim
