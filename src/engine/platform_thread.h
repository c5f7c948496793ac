// The thread class the worker threads derive from: created suspended, started later, asked to stop
// through a stop request that the body polls, and joined when released.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

namespace station {

// Waits for `bound` of real time on a worker thread, or less when a stop is requested meanwhile.
void SleepUnlessStopped(const std::stop_token& stop, std::chrono::microseconds bound);

class PlatformThread {
 public:
  using Body = std::function<void(const std::stop_token&)>;

  PlatformThread(const PlatformThread&) = delete;
  PlatformThread& operator=(const PlatformThread&) = delete;
  // Requests a stop and waits for the body to end, without a time limit.
  virtual ~PlatformThread();

  // Runs the body on a new thread and returns once it runs, so that a caller timing the body
  // does not count the system's delay in scheduling a new thread. Only the first call does
  // anything.
  void Start();
  void RequestStop() { control_->stop.request_stop(); }
  bool StopRequested() const { return control_->stop.stop_requested(); }
  // Waits at most `bound` for the body to end; true when it has ended.
  bool WaitFor(std::chrono::microseconds bound);
  bool HasEnded() const;
  // Waits for the body to end, without a time limit, as releasing the thread would.
  void Join();

 protected:
  PlatformThread();
  // Builds the body when the thread starts. The body must hold everything it touches itself (by
  // value or shared_ptr), never this object: a derived part is gone before the base joins.
  virtual Body MakeBody() = 0;

 private:
  // Shared with the running body, so that its end can be waited on with a time limit.
  struct Control {
    std::stop_source stop;
    std::mutex mutex;
    std::condition_variable changed;
    bool running = false;
    bool hasEnded = false;
  };

  std::shared_ptr<Control> control_;
  bool started_ = false;
  std::jthread thread_;
};

}  // namespace station
