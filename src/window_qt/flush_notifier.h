// Carries the "flush the log queue" notification from any thread to the window's thread, as one
// queued call (the queue never has more than one outstanding).
//
// The queue calls its notifier outside its own lock, so a worker thread may still be inside the
// notifier while the window closes. The target is therefore guarded here: once Detach() has
// returned, no call is posted to the window any more, and calls already posted die with it.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <mutex>

namespace station {

class FlushNotifier {
 public:
  FlushNotifier(QObject* target, std::function<void()> flush);

  // Posts one queued call of the flush to the target's thread; nothing once detached.
  void Notify();
  void Detach();

 private:
  std::mutex mutex_;
  QObject* target_;
  std::function<void()> flush_;
};

using FlushNotifierPtr = std::shared_ptr<FlushNotifier>;

}  // namespace station
