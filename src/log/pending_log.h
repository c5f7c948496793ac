// The queue through which threads other than the station's own hand lines to the panes.
//
// Held by std::shared_ptr: the station's log owns one reference, and every worker thread holds its
// own, so that a thread given up after a lock-up can still queue safely after the station is gone.
// Once closed, the queue drops what it is handed.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace station {

enum class LogPane { ResultPane, DetailPane };

struct PendingEntry {
  LogPane pane;
  std::string text;
};

class PendingLog {
 public:
  using Notifier = std::function<void()>;

  // Called from the queueing thread, outside the lock, when a text arrives and no notification is
  // outstanding: however fast threads queue, at most one flush is ever pending. It must only post
  // a notification (a window runs the flush on its own thread; without one, the station's thread
  // flushes when it handles what is pending).
  void SetNotifier(Notifier notifier);

  // Queues a copy of the text and notifies if no flush is pending. Dropped once closed.
  void Push(LogPane pane, std::string_view text);

  // Takes every entry queued so far, in queue order; the next text notifies again.
  std::vector<PendingEntry> TakeAll();

  // The station is going: forget the notifier and what is queued, drop what comes later.
  void Close();
  bool IsClosed() const;

 private:
  mutable std::mutex LogMutex;
  std::vector<PendingEntry> entries_;
  std::shared_ptr<const Notifier> notifier_;
  bool notified_ = false;  // a notification is out and no TakeAll has answered it yet
  bool closed_ = false;
};

using PendingLogPtr = std::shared_ptr<PendingLog>;

}  // namespace station
