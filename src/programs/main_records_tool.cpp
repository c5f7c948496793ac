// fast-production-test-records: reads the station's run records (no window).
#include <clocale>
#include <iostream>

#include "programs/records_location.h"
#include "records/tool/records_tool.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  // The production station's file; with its records off, the default file all the same, so that
  // older records can still be read.
  const std::string defaultDb = station::records::ProductionRecordsFile().value_or(
      station::records::DefaultRecordsFile(station::records::kRecordsFileName));
  return station::records::RunRecordsTool(std::vector<std::string>(argv + 1, argv + argc),
                                          defaultDb, std::cout, std::cerr);
}
