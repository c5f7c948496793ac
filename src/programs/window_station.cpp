// The station with its window (Qt 6 Widgets): the application's title and look, the window centred
// on its screen, its model's run records, and a screenshot for the README and for checks by eye.
#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <iostream>

#include "programs/display_presence.h"
#include "programs/station_end.h"
#include "programs/station_start.h"
#include "window_qt/main_form.h"
#include "window_qt/window_application.h"

namespace station {

namespace {

void ShowCentred(TMainForm& form) {
  if (const QScreen* screen = form.screen()) {
    form.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, form.size(),
                                         screen->availableGeometry()));
  }
  form.show();
}

// Saves the window once the first detection tick has shown the boards, then ends the loop.
void SaveScreenshotAfterFirstTick(TMainForm& form, const std::string& file, const char* program) {
  auto done = std::make_shared<bool>(false);
  QObject::connect(&form, &TMainForm::DetectionTicked, &form, [&form, file, done, program] {
    if (*done) return;
    *done = true;
    const bool saved = form.grab().save(QString::fromStdString(file), "PNG");
    if (!saved) std::cerr << program << ": cannot write the screenshot " << file << '\n';
    QCoreApplication::exit(saved ? 0 : 1);
  });
}

}  // namespace

std::optional<std::string> WindowUnavailable() {
  // Without a display Qt would end the process with an abort and lines of its own.
  if (FindDisplay() == DisplayPresence::Absent) return std::string(kNoDisplay);
  return std::nullopt;
}

int RunWindowStation(StationStart start, char* argv0) {
  int qtArgc = 1;  // our options are ours alone
  char* qtArgv[] = {argv0, nullptr};
  QApplication app(qtArgc, qtArgv);
  PrepareApplication();
  FormSetup setup;
  setup.library = std::move(start.library);
  setup.boardLibraryProblem = std::move(start.boardLibraryProblem);
  setup.captionSuffix = std::move(start.captionSuffix);
  setup.production = std::move(start.production);
  TMainForm form(std::move(setup));
  // Given to the window's model as the headless station gives it to its own; no click can come
  // before the event loop runs.
  const std::unique_ptr<RunRecorder> recorder = KeepRunRecords(form.model(), start.records);
  if (start.screenshotFile)
    SaveScreenshotAfterFirstTick(form, *start.screenshotFile, start.program);
  ShowCentred(form);
  const int status = QApplication::exec();
  const int ended = EndStation(form.model(), recorder.get(), status);
  form.FormDestroy();
  return ended;
}

}  // namespace station
