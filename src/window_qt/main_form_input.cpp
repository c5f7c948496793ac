/*
 * Recognises operator input by event type and, through a filter on the whole application, swallows
 * it while pending events are flushed; other events still reach their receivers.
 */
#include "window_qt/main_form_input.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace station {

bool IsOperatorInput(const QEvent& event) {
  switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
      return true;
    default:
      return false;
  }
}

bool InputDiscard::eventFilter(QObject* watched, QEvent* event) {
  if (IsOperatorInput(*event)) {
    event->accept();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

void DiscardQueuedInput(QWidget& window) {
  InputDiscard discard;
  QCoreApplication::instance()->installEventFilter(&discard);
  // Both calls run under the filter: this one delivers what Qt has already posted, the next also
  // fetches what the window system holds.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  QCoreApplication::instance()->removeEventFilter(&discard);
  for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    // setDown emits no clicked signal, so letting the button up runs no handler.
    if (button->isDown()) button->setDown(false);
  }
}

}  // namespace station
