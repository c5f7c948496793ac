// What the detail pane's benchmarks feed and time, on every platform: a verbose run's frames as
// the station queues them, and a stopwatch of the window thread's CPU time beside the wall clock.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "thread_cpu_time.h"

namespace station::bench {

// A verbose run: four stream tests of four frames, each frame one queued text of a head line and
// one comparison line for each of its 8192 words (131,088 lines, 4 MB).
inline constexpr int kFramesPerRun = 16;
inline constexpr int kWordsPerFrame = 8192;

std::vector<std::string> VerboseRunFrames();
// The text as the station writes it: one byte a character, line breaks included.
std::size_t TextBytes(const std::vector<std::string>& frames);

// The window thread's CPU time and the wall clock over one stretch of work.
struct Stretch {
  double cpuMs = 0;
  double wallMs = 0;
};

class Stopwatch {
 public:
  Stretch Read() const {
    return {ThreadCpuMs() - cpuStart_,
            std::chrono::duration<double, std::milli>(Clock::now() - wallStart_).count()};
  }

 private:
  using Clock = std::chrono::steady_clock;
  double cpuStart_ = ThreadCpuMs();
  Clock::time_point wallStart_ = Clock::now();
};

}  // namespace station::bench
