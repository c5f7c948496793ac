// fast-production-test-records: reads the station's run records (no window).
#include <clocale>
#include <iostream>

#include "operator/version.h"
#include "programs/records_location.h"
#include "records/tool/records_tool.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args == std::vector<std::string>{"--version"}) {
    std::cout << "fast-production-test-records "
              << station::GetVersionString(station::BuildVersionRecord()) << '\n';
    return 0;
  }
  // The production station's file; with its records off, the default file all the same, so that
  // older records can still be read.
  const std::string defaultDb = station::records::ProductionRecordsFile().value_or(
      station::records::DefaultRecordsFile(station::records::kRecordsFileName));
  return station::records::RunRecordsTool(args, defaultDb, std::cout, std::cerr);
}
