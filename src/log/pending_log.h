// The queue through which threads other than the window's hand lines to the panes.
//
// Held by std::shared_ptr: the window owns one reference, and every worker thread holds its own,
// so that a thread given up after a lock-up can still queue safely after the window is gone. Once
// closed, the queue drops what it is handed.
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

  // Called once for every queued text, outside the lock, from the queueing thread. It must only
  // post a notification (the window runs the flush on its own thread).
  void SetNotifier(Notifier notifier);

  // Queues a copy of the text and notifies. Dropped once the queue is closed.
  void Push(LogPane pane, std::string_view text);

  // Takes every entry queued so far, in queue order.
  std::vector<PendingEntry> TakeAll();

  // The window is going: forget the notifier and what is queued, drop what comes later.
  void Close();
  bool IsClosed() const;

 private:
  mutable std::mutex LogMutex;
  std::vector<PendingEntry> entries_;
  std::shared_ptr<const Notifier> notifier_;
  bool closed_ = false;
};

using PendingLogPtr = std::shared_ptr<PendingLog>;

}  // namespace station
