// Worker threads that a run gave up after a lock-up. They hold by shared ownership all they touch,
// so they may run on after their run; this list lets the station wait for them, or stop them at
// shutdown.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

namespace station {

class PlatformThread;

class GivenUpThreads {
 public:
  void Keep(std::shared_ptr<PlatformThread> thread);
  // Asks every kept thread to stop.
  void RequestStopAll();
  // Waits up to `bound` in all for every kept thread to end; true when none is left running.
  // Threads that have ended are forgotten.
  bool WaitAll(std::chrono::milliseconds bound);
  std::size_t Count() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<PlatformThread>> threads_;
};

}  // namespace station
