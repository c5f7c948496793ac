// 32768 words from one board to the other on the realistic bench, against the time the words
// take at their clock (the floor). The writer writes four frames of 8192 words on its own thread
// while the reader reads four frames of 8192 words.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "sim/bench.h"
#include "sim/default_bench.h"

namespace station::sim {
namespace {

constexpr std::uint32_t kFrameWords = 8192;
constexpr int kFrames = 4;
constexpr double kMegahertz = 1048576.0;

void Open(Bench& bench, DeviceIndex writer, DeviceIndex reader, double clockHz) {
  double none = 0;
  double clock = clockHz;
  bench.DIO_StreamSetClocks(writer, &none, &clock);
  bench.DIO_StreamSetClocks(reader, &none, &none);
  bench.DIO_StreamOpen(writer, kStreamOpenWrite);
  bench.DIO_StreamOpen(reader, kStreamOpenRead);
}

void Close(Bench& bench, DeviceIndex writer, DeviceIndex reader) {
  bench.DIO_StreamClose(writer);
  bench.DIO_StreamClose(reader);
  bench.TERVEX_ClearFIFO(writer, kClearFifoHard);
}

// Args: clock in units of 1048576 Hz, writing board (the other one reads).
void BM_Stream(benchmark::State& state) {
  const double clockHz = static_cast<double>(state.range(0)) * kMegahertz;
  const auto writer = static_cast<DeviceIndex>(state.range(1));
  const DeviceIndex reader = 1 - writer;
  const double floorSeconds = kFrames * kFrameWords / clockHz;
  Bench bench(DefaultBenchConfig(Timing::Realistic));
  std::vector<std::uint16_t> out(kFrameWords, 0x5A5A);
  std::vector<std::uint16_t> in(kFrameWords);
  double total = 0;
  std::uint64_t wordsRead = 0;

  for (auto _ : state) {
    Open(bench, writer, reader, clockHz);
    const auto start = std::chrono::steady_clock::now();
    std::thread writing([&] {
      for (int n = 0; n < kFrames; ++n) {
        std::uint32_t bytes = 0;
        bench.DIO_StreamFrame(writer, kFrameWords, out.data(), &bytes);
      }
    });
    for (int n = 0; n < kFrames; ++n) {
      std::uint32_t bytes = 0;
      bench.DIO_StreamFrame(reader, kFrameWords, in.data(), &bytes);
      wordsRead += bytes / 2;
    }
    writing.join();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
    Close(bench, writer, reader);
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["floor_us"] = floorSeconds * 1e6;
  state.counters["ratio_to_floor"] = total / (iterations * floorSeconds);
  state.counters["words_read"] = static_cast<double>(wordsRead) / iterations;
}

BENCHMARK(BM_Stream)
    ->ArgNames({"MHz", "writer"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({40, 0})
    ->Args({40, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace station::sim
