// The station on the board maker's library, loaded at run time.
#include <QApplication>
#include <clocale>

#include "console/station_app.h"
#include "device/vendor_loader.h"

int main(int, char** argv) {
  std::setlocale(LC_ALL, "");
  int qtArgc = 1;  // the program takes no command line
  QApplication app(qtArgc, argv);
  station::PrepareApplication();
  station::FormSetup setup;
  setup.library = station::LoadVendorLibraryOrNoBoards();
  station::TMainForm form(std::move(setup));
  station::ShowCentred(form);
  const int status = QApplication::exec();
  return station::EndStation(form, status);
}
