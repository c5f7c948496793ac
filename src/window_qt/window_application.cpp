#include "window_qt/window_application.h"

#include <QApplication>
#include <QStyle>

#include "operator/operator_texts.h"
#include "window_qt/words.h"

namespace station {

void PrepareApplication() {
  QGuiApplication::setApplicationDisplayName(Words(CaptionOf(Caption::Application)));
  // One look on every desktop, so that the design's sizes hold.
  QApplication::setStyle(QStringLiteral("Fusion"));
}

}  // namespace station
