#include "console/window_application.h"

#include <QApplication>
#include <QStyle>

#include "console/main_form.h"

namespace station {

void PrepareApplication() {
  QGuiApplication::setApplicationDisplayName(QString::fromLatin1(kApplicationTitle));
  // One look on every desktop, so that the design's sizes hold.
  QApplication::setStyle(QStringLiteral("Fusion"));
}

}  // namespace station
