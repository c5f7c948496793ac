// Shared helpers for the bench tests: ideal benches, frames run on their own threads as the
// station runs them, and register shortcuts.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

#include "sim/bench.h"
#include "sim/default_bench.h"
#include "sim/fault_builders.h"

namespace station::sim::testing {

inline constexpr DeviceIndex kRef = 0;
inline constexpr DeviceIndex kUut = 1;
inline constexpr double kOneMegahertz = 1048576.0;

// Two boards on a good cable at ideal timing: the reference (8 KiB FIFO) at 0, a board under
// test at 1 with the product ID given (0x6A40 has a 128 KiB FIFO).
inline BenchConfig IdealPair(std::uint32_t uutProductId = kUnderTestProductId,
                             std::vector<Fault> faults = {}) {
  BenchConfig config = DefaultBenchConfig(Timing::Ideal);
  config.boards[1].productId = uutProductId;
  config.faults = std::move(faults);
  return config;
}

// Words that differ from their neighbours in every position, so that a lost, doubled or moved
// word shows.
inline std::vector<std::uint16_t> Pattern(std::size_t words, std::uint16_t seed = 1) {
  std::vector<std::uint16_t> data(words);
  for (std::size_t n = 0; n < words; ++n) {
    data[n] = static_cast<std::uint16_t>(n * 0x9E37u + seed);
  }
  return data;
}

struct FrameOutcome {
  ResultCode code = 0;
  std::uint32_t bytes = 0;
};

inline FrameOutcome Frame(DeviceLibrary& bench, DeviceIndex index,
                          std::vector<std::uint16_t>& words) {
  FrameOutcome outcome;
  outcome.code = bench.DIO_StreamFrame(index, static_cast<std::uint32_t>(words.size()),
                                       words.data(), &outcome.bytes);
  return outcome;
}

// The writer streams on its own write clock unless `writeClockHz` is 0.
inline void OpenStreams(Bench& bench, DeviceIndex writer, DeviceIndex reader,
                        bool openReader = true, double writeClockHz = kOneMegahertz,
                        double readClockHz = 0) {
  double none = 0;
  double write = writeClockHz;
  double read = readClockHz;
  EXPECT_EQ(bench.DIO_StreamSetClocks(writer, &none, &write), kSuccess);
  EXPECT_EQ(bench.DIO_StreamSetClocks(reader, &read, &none), kSuccess);
  EXPECT_EQ(bench.DIO_StreamOpen(writer, kStreamOpenWrite), kSuccess);
  if (openReader) {
    EXPECT_EQ(bench.DIO_StreamOpen(reader, kStreamOpenRead), kSuccess);
  }
}

// Polls until the frames have stopped on the board; no time limit of its own.
inline void WaitUntilBlocked(const Bench& bench, DeviceIndex index, int frames = 1) {
  while (bench.BlockedFrames(index) < frames) std::this_thread::yield();
}

// One frame run on its own thread, as the station's reader and writer threads run them.
class FrameThread {
 public:
  FrameThread(Bench& bench, DeviceIndex index, std::vector<std::uint16_t> words)
      : words_(std::move(words)),
        thread_([this, &bench, index] { outcome_ = Frame(bench, index, words_); }) {}
  FrameThread(const FrameThread&) = delete;
  FrameThread& operator=(const FrameThread&) = delete;
  ~FrameThread() {
    if (thread_.joinable()) thread_.join();
  }

  FrameOutcome Join() {
    thread_.join();
    return outcome_;
  }
  const std::vector<std::uint16_t>& Words() const { return words_; }

 private:
  std::vector<std::uint16_t> words_;
  FrameOutcome outcome_;
  std::thread thread_;
};

inline void Configure(DeviceLibrary& bench, DeviceIndex index, std::uint8_t outMask,
                      std::uint32_t data, std::uint8_t triMask = 0) {
  EXPECT_EQ(bench.DIO_ConfigureEx(index, &outMask, &data, &triMask), kSuccess);
}

inline std::uint32_t ReadLines(DeviceLibrary& bench, DeviceIndex index) {
  std::uint32_t lines = 0;
  EXPECT_EQ(bench.DIO_ReadAll(index, &lines), kSuccess);
  return lines;
}

}  // namespace station::sim::testing
