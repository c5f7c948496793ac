#include "engine/platform_thread.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace station {

void SleepUnlessStopped(const std::stop_token& stop, std::chrono::microseconds bound) {
  // In slices that poll the request, not a wait that the stop wakes: mingw-w64's GCC 12 library
  // can lose that wake-up when the stop comes as the wait ends, and the thread never returns.
  constexpr std::chrono::microseconds kSlice{1000};
  const auto end = std::chrono::steady_clock::now() + bound;
  while (!stop.stop_requested()) {
    const auto left =
        std::chrono::ceil<std::chrono::microseconds>(end - std::chrono::steady_clock::now());
    if (left <= std::chrono::microseconds::zero()) return;
    std::this_thread::sleep_for(std::min(left, kSlice));
  }
}

PlatformThread::PlatformThread() : control_(std::make_shared<Control>()) {}

PlatformThread::~PlatformThread() {
  RequestStop();
  if (thread_.joinable()) thread_.join();
}

void PlatformThread::Start() {
  if (started_) return;
  started_ = true;
  thread_ = std::jthread([control = control_, body = MakeBody()] {
    {
      std::lock_guard lock(control->mutex);
      control->running = true;
    }
    control->changed.notify_all();
    body(control->stop.get_token());
    {
      std::lock_guard lock(control->mutex);
      control->hasEnded = true;
    }
    control->changed.notify_all();
  });
  std::unique_lock lock(control_->mutex);
  control_->changed.wait(lock, [this] { return control_->running; });
}

bool PlatformThread::WaitFor(std::chrono::microseconds bound) {
  std::unique_lock lock(control_->mutex);
  return control_->changed.wait_for(lock, bound, [this] { return control_->hasEnded; });
}

void PlatformThread::Join() {
  if (thread_.joinable()) thread_.join();
}

bool PlatformThread::HasEnded() const {
  std::lock_guard lock(control_->mutex);
  return control_->hasEnded;
}

}  // namespace station
