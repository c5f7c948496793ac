// The records database's tables, and the check that a file holds them in a version this program
// knows. The schema is described for test engineers in the README ("Run records").
#pragma once

#include <string>

#include "records/sqlite/sqlite_database.h"

namespace station::records {

// PRAGMA user_version of the files this program writes; it reads this one and older ones.
// Version 2 added each record's UUID (runs.uuid, unique), the Slow DIO passes that a
// disconnection aborted (slow_dio.aborted) and the index that the figures per stage read
// (stages_by_name). Version 3 added the marks of the records sent to the records server
// (forwarded). Version 4 added each Slow DIO pass's lines held away from the written word
// (slow_dio.held_low, held_high; NULL in passes saved before). Version 5 added each run's board
// serial, operator, production plan and retest mark (runs.serial, operator_name, production_plan,
// retest; none in runs saved before) and the index of runs by serial (runs_by_serial). An older
// file is brought to 5 when next written.
inline constexpr int kSchemaVersion = 5;
// PRAGMA application_id: marks a file as the station's records ("VRec").
inline constexpr int kApplicationId = 0x56526563;

enum class SchemaCheck {
  Ready,    // the tables are there, in a version this program knows
  Created,  // the file was empty; the tables were made (writing only)
  Failed,   // `error` says why; the database's own error tells damage apart
};

struct SchemaResult {
  SchemaCheck check = SchemaCheck::Failed;
  std::string error;
  bool damaged = false;  // not a database, or a damaged one
  int version = 0;       // the file's schema version, when Ready or Created
};

// For writing: makes the tables in an empty file, brings an older version's tables up to this
// one, turns on WAL, and refuses a file written by a newer schema or by another program. With
// `quickCheck`, a file that SQLite's quick check finds damaged is refused as damaged.
SchemaResult PrepareForWriting(SqliteDatabase& db, bool quickCheck = false);

// For reading: the tables must be there, in a version this program knows.
SchemaResult CheckForReading(SqliteDatabase& db);

}  // namespace station::records
