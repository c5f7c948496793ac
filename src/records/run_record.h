// One run record: who ran what, where and when, and the run's outcome as the engine built it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/run_outcome.h"

namespace station::records {

struct RunIdentity {
  std::int64_t id = 0;  // given by the store when the record is saved
  // The record's identity wherever it goes (a side file, another database): a UUID made when the
  // run ends. A store keeps a record once however often it is saved or imported.
  std::string uuid;
  std::string started;  // UTC, ISO 8601 with milliseconds: 2026-12-16T06:04:46.123Z
  std::string ended;
  std::int64_t durationMs = 0;
  std::string host;
  // The name the record was forwarded under, as a records server gives it; none in a station's
  // own file, whose station is its host.
  std::optional<std::string> station;
  std::string program;  // the program's name
  std::string version;
  bool simulated = false;
  std::optional<std::string> scenario;  // the scenario file's name, when one was given
  // Production mode: the board's serial as scanned, the operator's name when one is asked for,
  // and the identity of the production plan the run used (its settings, hashed). None outside
  // production mode, and none in records kept before it existed.
  std::optional<std::string> serial;
  std::optional<std::string> operatorName;
  std::optional<std::string> productionPlan;
  // The station's records held a run of this serial when the run began.
  bool retest = false;

  bool operator==(const RunIdentity&) const = default;
};

struct RunRecord {
  RunIdentity identity;
  RunOutcome outcome;

  bool operator==(const RunRecord&) const = default;
};

}  // namespace station::records
