/*
 * Keeps a mutex-guarded list of shared worker threads, dropping the ended ones whenever a thread
 * is added or a wait finishes. The lock covers list work and stop requests but not the waiting, so
 * a long wait does not hold up the other calls. RequestStopAll only asks; WaitAll tells whether
 * the threads have ended.
 */
#include "engine/given_up_threads.h"

#include <algorithm>

#include "engine/platform_thread.h"

namespace station {

void GivenUpThreads::Keep(std::shared_ptr<PlatformThread> thread) {
  if (!thread) return;
  // Declared outside the lock's scope, so that ended threads are released only after the mutex is
  // free.
  std::vector<std::shared_ptr<PlatformThread>> ended;
  {
    std::lock_guard lock(mutex_);
    // Threads that have ended since an earlier lock-up need no keeping.
    const auto firstEnded = std::stable_partition(
        threads_.begin(), threads_.end(), [](const auto& kept) { return !kept->HasEnded(); });
    ended.assign(std::make_move_iterator(firstEnded), std::make_move_iterator(threads_.end()));
    threads_.erase(firstEnded, threads_.end());
    threads_.push_back(std::move(thread));
  }
}

void GivenUpThreads::RequestStopAll() {
  std::lock_guard lock(mutex_);
  for (const auto& thread : threads_) thread->RequestStop();
}

bool GivenUpThreads::WaitAll(std::chrono::milliseconds bound) {
  std::vector<std::shared_ptr<PlatformThread>> waiting;
  {
    std::lock_guard lock(mutex_);
    waiting = threads_;
  }
  // One bound for all of them together, waited outside the lock.
  const auto deadline = std::chrono::steady_clock::now() + bound;
  for (const auto& thread : waiting) {
    // With a bound of 100 ms, a first thread that takes 70 ms leaves 30 ms for the second; past
    // the deadline the wait is zero.
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
        deadline - std::chrono::steady_clock::now());
    thread->WaitFor(std::max(left, std::chrono::microseconds(0)));
  }
  std::vector<std::shared_ptr<PlatformThread>> ended;
  bool noneLeft = false;
  {
    std::lock_guard lock(mutex_);
    // Sorts the current list, not the copy, so that a thread kept during the wait counts too.
    const auto firstEnded = std::stable_partition(
        threads_.begin(), threads_.end(), [](const auto& thread) { return !thread->HasEnded(); });
    ended.assign(std::make_move_iterator(firstEnded), std::make_move_iterator(threads_.end()));
    threads_.erase(firstEnded, threads_.end());
    noneLeft = threads_.empty();
  }
  // Released outside the lock: each join is quick, since the body has ended.
  waiting.clear();
  ended.clear();
  return noneLeft;
}

std::size_t GivenUpThreads::Count() const {
  std::lock_guard lock(mutex_);
  return threads_.size();
}

}  // namespace station
