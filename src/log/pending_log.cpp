/*
 * Collects lines from any thread under one mutex and hands them over in batches. The notifier is
 * called once for a batch: the first push that finds one sets notified_, and TakeAll clears it.
 */
#include "log/pending_log.h"

namespace station {

void PendingLog::SetNotifier(Notifier notifier) {
  auto shared = notifier ? std::make_shared<const Notifier>(std::move(notifier)) : nullptr;
  std::lock_guard lock(LogMutex);
  notifier_ = std::move(shared);
}

void PendingLog::Push(LogPane pane, std::string_view text) {
  std::shared_ptr<const Notifier> notify;
  {
    std::lock_guard lock(LogMutex);
    if (closed_) return;
    entries_.push_back(PendingEntry{pane, std::string(text)});
    if (!notified_ && notifier_) {
      // Copying the shared pointer keeps the notifier alive for the call below, even if Close or
      // SetNotifier drops it meanwhile.
      notify = notifier_;
      notified_ = true;
    }
  }
  // Posted after the lock is released.
  if (notify) (*notify)();
}

std::vector<PendingEntry> PendingLog::TakeAll() {
  std::vector<PendingEntry> taken;
  std::lock_guard lock(LogMutex);
  taken.swap(entries_);
  notified_ = false;
  return taken;
}

void PendingLog::Close() {
  std::lock_guard lock(LogMutex);
  closed_ = true;
  notifier_.reset();
  entries_.clear();
}

bool PendingLog::IsClosed() const {
  std::lock_guard lock(LogMutex);
  return closed_;
}

}  // namespace station
