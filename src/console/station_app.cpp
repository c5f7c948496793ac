#include "console/station_app.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/shutdown.h"

namespace station {

void PrepareApplication() {
  QGuiApplication::setApplicationDisplayName(QString::fromLatin1(kApplicationTitle));
  // One look on every desktop, so that the design's sizes hold.
  QApplication::setStyle(QStringLiteral("Fusion"));
}

void ShowCentred(TMainForm& form) {
  if (const QScreen* screen = form.screen()) {
    form.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, form.size(),
                                         screen->availableGeometry()));
  }
  form.show();
}

int EndStation(TMainForm& form, int status) {
  // The last run's record is saved (or set aside in the side file) before anything can end the
  // process early.
  form.recordSaver().Finish();
  form.FormDestroy();
  if (!ShutDownWorkers(form.station(), std::chrono::milliseconds(2000))) {
    // A thread still running may race the destructors of statics: end without them, once what
    // was printed is out (std::_Exit flushes nothing, and every C++ library has it).
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
  }
  return status;
}

}  // namespace station
