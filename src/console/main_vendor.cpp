// The station on the board maker's library, loaded at run time.
#include <QApplication>
#include <clocale>
#include <iostream>

#include "console/display_presence.h"
#include "console/station_app.h"
#include "device/vendor_loader.h"
#include "records/records_location.h"

int main(int, char** argv) {
  std::setlocale(LC_ALL, "");
  if (station::FindDisplay() == station::DisplayPresence::Absent) {
    std::cerr << "fast-production-test: " << station::kNoDisplay << '\n';
    return station::kExitNoDisplay;
  }
  int qtArgc = 1;  // the program takes no command line
  QApplication app(qtArgc, argv);
  station::PrepareApplication();
  station::records::UseStationNames();
  station::FormSetup setup;
  setup.library = station::LoadVendorLibraryOrNoBoards();
  // The settings' records/path: another file, or "off".
  setup.records.file = station::records::ProductionRecordsFile();
  setup.records.program = station::records::kStationApplicationName;
  station::TMainForm form(std::move(setup));
  station::ShowCentred(form);
  const int status = QApplication::exec();
  return station::EndStation(form, status);
}
