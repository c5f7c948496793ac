// Input that the operator gave while a run held the window (the slow DIO stage handles no window
// messages) reaches the window only after the run. It must not act then: a double click on a test
// button would start a second whole run.
#pragma once

#include <QObject>

class QWidget;

namespace station {

// Drops mouse, wheel, touch and key input while it is installed on the application.
class InputDiscard final : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

bool IsOperatorInput(const QEvent& event);

// Delivers everything the window system has queued so far and drops its operator input. A button
// whose press came through while the run handled messages, but whose release was dropped, is let
// up again.
void DiscardQueuedInput(QWidget& window);

}  // namespace station
