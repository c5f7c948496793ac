/*
 * Packs the STATION_VERSION_* macros into a record and joins a record's fields with dots; a
 * default record, all zeros, stands in when there is none.
 */
#include "operator/version.h"

namespace station {

std::optional<VersionRecord> BuildVersionRecord() {
  return VersionRecord{STATION_VERSION_MAJOR, STATION_VERSION_MINOR, STATION_VERSION_RELEASE,
                       STATION_VERSION_BUILD};
}

std::string GetVersionString(const std::optional<VersionRecord>& record) {
  const VersionRecord v = record.value_or(VersionRecord{});
  return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.release) +
         "." + std::to_string(v.build);
}

}  // namespace station
