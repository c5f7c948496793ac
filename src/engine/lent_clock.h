// The test's clock as its worker threads read it, to stamp when they found their board gone and
// when they ended: the watch judges a test by these stamps, however long the window kept it from
// looking. A thread given up after a lock-up may outlive the clock, so the loan ends with the
// test, and from then on a read gives nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "engine/clock.h"

namespace station {

class LentClock {
 public:
  explicit LentClock(Clock& clock) : clock_(&clock) {}

  // The clock's counter, from any thread; nothing once the loan has ended.
  std::optional<std::int64_t> Counter();
  void EndLoan();

 private:
  std::mutex mutex_;
  Clock* clock_;
};

// Lends the clock for as long as it lives.
class ClockLoan {
 public:
  explicit ClockLoan(Clock& clock) : lent_(std::make_shared<LentClock>(clock)) {}
  ClockLoan(const ClockLoan&) = delete;
  ClockLoan& operator=(const ClockLoan&) = delete;
  ~ClockLoan() { lent_->EndLoan(); }

  const std::shared_ptr<LentClock>& Lent() const { return lent_; }

 private:
  std::shared_ptr<LentClock> lent_;
};

}  // namespace station
