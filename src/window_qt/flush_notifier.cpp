/*
 * One mutex orders posting against detaching: Notify() either posts before the target is cleared
 * or finds it null.
 */
#include "window_qt/flush_notifier.h"

#include <QMetaObject>

namespace station {

FlushNotifier::FlushNotifier(QObject* target, std::function<void()> flush)
    : target_(target), flush_(std::move(flush)) {}

void FlushNotifier::Notify() {
  std::lock_guard lock(mutex_);
  if (target_ == nullptr) return;
  // Queued even on the target's own thread, so flush_ never runs under mutex_.
  QMetaObject::invokeMethod(target_, flush_, Qt::QueuedConnection);
}

void FlushNotifier::Detach() {
  std::lock_guard lock(mutex_);
  target_ = nullptr;
}

}  // namespace station
