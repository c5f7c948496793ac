// The realistic bench moves the same words as the ideal one; only its pacing differs, and
// bench/ measures that.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "bench_test_support.h"

namespace station::sim::testing {
namespace {

// The stream is four frames. Each is 16384 bytes, twice the reference's 8 KiB FIFO, so a frame
// written there cannot finish until words have left the FIFO.
constexpr std::size_t kFrameWords = 8192;
constexpr std::size_t kStreamWords = 32768;
// Megahertz here are multiples of 1048576, so this is 41943040 Hz.
constexpr double kFortyMegahertz = 40 * kOneMegahertz;

struct Direction {
  std::string name;
  DeviceIndex writer;
  DeviceIndex reader;

  friend void PrintTo(const Direction& c, std::ostream* out) { *out << c.name; }
};

class RealisticStream : public ::testing::TestWithParam<Direction> {};

// Writer and reader must run at the same time, because the data does not fit in the reference's
// FIFO; hence the second thread.
TEST_P(RealisticStream, WordsArriveIntactAtTheirClock) {
  const Direction& d = GetParam();
  Bench bench(DefaultBenchConfig(Timing::Realistic));
  OpenStreams(bench, d.writer, d.reader, true, kFortyMegahertz);
  const std::vector<std::uint16_t> sent = Pattern(kStreamWords);

  std::thread writer([&] {
    for (std::size_t at = 0; at < kStreamWords; at += kFrameWords) {
      // A copy, because `Frame` takes a vector it may change and `sent` is kept for the
      // comparison.
      std::vector<std::uint16_t> frame(sent.begin() + at, sent.begin() + at + kFrameWords);
      EXPECT_EQ(Frame(bench, d.writer, frame).bytes, kFrameWords * 2);
    }
  });
  std::vector<std::uint16_t> received;
  for (std::size_t at = 0; at < kStreamWords; at += kFrameWords) {
    std::vector<std::uint16_t> frame(kFrameWords);
    EXPECT_EQ(Frame(bench, d.reader, frame).bytes, kFrameWords * 2);
    received.insert(received.end(), frame.begin(), frame.end());
  }
  // Joined before `bench` and `sent` go out of scope, as the thread uses both by reference.
  writer.join();

  EXPECT_EQ(received, sent);
}

INSTANTIATE_TEST_SUITE_P(BothWays, RealisticStream,
                         ::testing::Values(Direction{"ReferenceToUut", kRef, kUut},
                                           Direction{"UutToReference", kUut, kRef}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace station::sim::testing
