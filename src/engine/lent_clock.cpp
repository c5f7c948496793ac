/*
 * Reads and the loan's end share one mutex, so EndLoan waits out a running read.
 */
#include "engine/lent_clock.h"

namespace station {

std::optional<std::int64_t> LentClock::Counter() {
  std::lock_guard lock(mutex_);
  if (clock_ == nullptr) return std::nullopt;
  return clock_->Counter();
}

void LentClock::EndLoan() {
  std::lock_guard lock(mutex_);
  clock_ = nullptr;
}

}  // namespace station
