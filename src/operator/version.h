// The program's version as the window's caption shows it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace station {

struct VersionRecord {
  std::uint16_t major = 0;
  std::uint16_t minor = 0;
  std::uint16_t release = 0;
  std::uint16_t build = 0;
};

// The record compiled into this build from the project's version.
std::optional<VersionRecord> BuildVersionRecord();

// "major.minor.release.build"; "0.0.0.0" without a record.
std::string GetVersionString(const std::optional<VersionRecord>& record);

}  // namespace station
