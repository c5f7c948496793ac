// The records server's tables: the local file's tables plus each record's station, a schema
// version, made and brought up to date by the records tool's `init`, and checked by every
// program before it reads or writes them. `init` also gives two roles their rights on them, so
// that no station's login needs to own the records.
#pragma once

#include <string>

#include "records/server/postgres_connection.h"

namespace station::records {

// records_schema.version of the tables this program makes; it reads and writes this one only,
// and `init` brings older ones to it. Version 2 added each Slow DIO pass's lines held away from
// the written word (slow_dio.held_low, held_high; NULL in passes saved before). Version 3 added
// each run's board serial, operator, production plan and retest mark (none in runs kept before).
inline constexpr int kServerSchemaVersion = 3;

// The roles `init` makes (NOLOGIN) and grants, for the factory's logins to be members of. The
// stations': INSERT into the records tables, and SELECT of the schema version and of each run's
// id and uuid alone (a record already kept is found by its UUID); no UPDATE, DELETE or TRUNCATE.
// The records tool's and report's: SELECT only.
inline constexpr const char* kWriterRole = "records_writer";
inline constexpr const char* kReaderRole = "records_reader";

enum class ServerSchemaState {
  Ready,    // the tables are there, in this program's version
  Missing,  // no records tables: `init` makes them
  Older,    // an older version: `init` brings it up to date
  Newer,    // a newer program made them: this one must not write them
  Failed,   // the server could not be asked (the connection's error says why)
};

struct ServerSchema {
  ServerSchemaState state = ServerSchemaState::Failed;
  int version = 0;
  std::string error;  // one line for every state but Ready
};

ServerSchema CheckServerSchema(PostgresConnection& connection);

enum class ServerInit { Created, Upgraded, AlreadyCurrent, Refused };

struct ServerInitResult {
  ServerInit outcome = ServerInit::Refused;
  std::string error;  // when Refused
};

// Makes the tables, or brings older ones up to this version; refuses a newer version. Then makes
// the two roles where they are not there yet and gives them exactly the rights above (a right
// given to them by hand since is taken back). Safe to run again, and from several places at once
// (one waits for the other).
ServerInitResult InitServerSchema(PostgresConnection& connection);

}  // namespace station::records
