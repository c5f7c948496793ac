// fast-production-test-records: reads the station's run records (no window).
#include <QCoreApplication>
#include <clocale>
#include <iostream>

#include "records/records_location.h"
#include "records/records_tool.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  int qtArgc = 1;  // our arguments are ours alone
  const QCoreApplication app(qtArgc, argv);
  station::records::UseStationNames();
  // The production station's file; with its records off, the default file all the same, so that
  // older records can still be read.
  const std::string defaultDb = station::records::ProductionRecordsFile().value_or(
      station::records::DefaultRecordsFile(station::records::kRecordsFileName));
  return station::records::RunRecordsTool(std::vector<std::string>(argv + 1, argv + argc),
                                          defaultDb, std::cout, std::cerr);
}
