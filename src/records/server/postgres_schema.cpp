#include "records/server/postgres_schema.h"

#include <optional>

#include "records/child_tables.h"

namespace station::records {

namespace {

// As the local file's tables, with bigint for the 32-bit masks, bytea for the panes' own bytes,
// and each record's station. Text times in the records' own ISO 8601 form: text order is time
// order, and a record reads back exactly as it was saved. The runs table here; the tables of its
// lists are made from their declarations.
constexpr const char* kCreateRuns = R"sql(
CREATE TABLE records_schema (version integer NOT NULL);
CREATE TABLE runs (
  id bigserial PRIMARY KEY,
  station text NOT NULL,
  started text NOT NULL,
  ended text NOT NULL,
  duration_ms bigint NOT NULL,
  host text NOT NULL,
  program text NOT NULL,
  version text NOT NULL,
  simulated integer NOT NULL,
  scenario text,
  reference_index bigint NOT NULL,
  reference_product_id bigint,
  uut_index bigint NOT NULL,
  uut_product_id bigint,
  check_dio_config integer NOT NULL,
  check_slow_dio integer NOT NULL,
  check_fifo_size integer NOT NULL,
  verbose_log integer NOT NULL,
  clock_mhz bigint NOT NULL,
  selection text NOT NULL,
  tests text NOT NULL,
  overall text NOT NULL,
  ending text NOT NULL,
  ref_disconnected integer NOT NULL,
  uut_disconnected integer NOT NULL,
  lockup_threads text NOT NULL,
  lockup_board bigint,
  lockup_board_name text,
  fifo_measured bigint,
  fifo_expected bigint,
  fifo_verdict text,
  uuid text NOT NULL,
  serial text,
  operator_name text,
  production_plan text,
  retest integer NOT NULL DEFAULT 0
);
CREATE INDEX runs_by_start ON runs (started);
CREATE UNIQUE INDEX runs_by_uuid ON runs (uuid);
CREATE INDEX runs_by_station ON runs (station);
CREATE INDEX runs_by_serial ON runs (serial, started, id) WHERE serial IS NOT NULL;
)sql";

std::string CreateTablesSql() {
  std::string sql = kCreateRuns;
  sql += CreateChildTablesSql(TableStore::Server);
  return sql;
}

// Version 1 to 2, as the local file's 3 to 4: each Slow DIO pass's lines held away from the
// written word, NULL ("not checked") in the passes saved before.
constexpr const char* kUpgradeFrom1 = R"sql(
ALTER TABLE slow_dio ADD COLUMN held_low bigint, ADD COLUMN held_high bigint;
UPDATE records_schema SET version = 2;
)sql";

// Version 2 to 3, as the local file's 4 to 5: each run's board serial, operator, production plan
// and retest mark; none in the runs kept before.
constexpr const char* kUpgradeFrom2 = R"sql(
ALTER TABLE runs ADD COLUMN serial text, ADD COLUMN operator_name text,
  ADD COLUMN production_plan text, ADD COLUMN retest integer NOT NULL DEFAULT 0;
CREATE INDEX runs_by_serial ON runs (serial, started, id) WHERE serial IS NOT NULL;
UPDATE records_schema SET version = 3;
)sql";

// Any number: one lock that every `init` takes, so that two at once do not both make the tables.
constexpr const char* kInitLock = "SELECT pg_advisory_xact_lock(5652656301)";

// The two roles, made where they are not there. Roles are the whole cluster's: another database's
// `init` may make one at the same moment, which is no failure. A user who may not make roles is
// told what to do instead.
std::string MakeRolesSql() {
  std::string sql = R"sql(
DO $roles$
DECLARE
  wanted text;
BEGIN
  FOREACH wanted IN ARRAY ARRAY[')sql";
  sql += kWriterRole;
  sql += "', '";
  sql += kReaderRole;
  sql += R"sql('] LOOP
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = wanted) THEN
      BEGIN
        EXECUTE format('CREATE ROLE %I NOLOGIN', wanted);
      EXCEPTION
        WHEN duplicate_object OR unique_violation THEN NULL;
        WHEN insufficient_privilege THEN
          RAISE EXCEPTION 'the role % is not there and % may not make it: run init as a user '
            'with CREATEROLE, or make it first (CREATE ROLE % NOLOGIN)',
            wanted, current_user, wanted USING ERRCODE = 'insufficient_privilege';
      END;
    END IF;
  END LOOP;
END
$roles$)sql";
  return sql;
}

// The tables of a record's lists, by name, with ", " between.
std::string ListTables() {
  std::string tables;
  for (const ChildTable* table : {&kStages, &kSlowDio, &kFastDio, &kPaneLines}) {
    if (!tables.empty()) tables += ", ";
    tables += table->name;
  }
  return tables;
}

// Every table of the records.
std::string RecordTables() {
  std::string tables = "records_schema, runs, ";
  tables += ListTables();
  return tables;
}

// Whether this user may give rights on every table (its owner, a member of the owner's role, or
// a superuser), their owners, and who this user is. Asked first, because a GRANT that its user may
// not give is only a warning, which would leave the roles without their rights unsaid.
std::string OwnsTablesSql() {
  std::string sql =
      "SELECT bool_and(pg_has_role(relowner, 'USAGE')), string_agg(DISTINCT "
      "pg_get_userbyid(relowner), ', '), current_user FROM pg_class WHERE oid = ANY "
      "(string_to_array('";
  sql += RecordTables();
  sql += "', ', ')::regclass[])";
  return sql;
}

// Exactly these rights: what was given to the roles before (by hand, or by an older `init`) is
// taken back first. The stations' INSERT ... ON CONFLICT (uuid) ... RETURNING id, and their look
// up of a record already kept, read runs' id and uuid; nothing else of the records.
std::string GrantsSql() {
  const std::string tables = RecordTables();
  const std::string lists = ListTables();
  const std::string writer = kWriterRole;
  const std::string reader = kReaderRole;
  const std::string both = writer + ", " + reader;
  std::string sql = "REVOKE ALL ON " + tables + " FROM " + both + ";\n";
  sql += "REVOKE ALL ON SEQUENCE runs_id_seq FROM " + both + ";\n";
  sql += "GRANT SELECT ON records_schema TO " + writer + ";\n";
  sql += "GRANT SELECT (id, uuid), INSERT ON runs TO " + writer + ";\n";
  sql += "GRANT INSERT ON " + lists + " TO " + writer + ";\n";
  sql += "GRANT USAGE ON SEQUENCE runs_id_seq TO " + writer + ";\n";
  sql += "GRANT SELECT ON " + tables + " TO " + reader + ";\n";
  return sql;
}

// The roles and their rights, within init's transaction; the reason when refused.
std::optional<std::string> GrantRoles(PostgresConnection& connection) {
  const auto owner = connection.Query(OwnsTablesSql());
  if (!owner) return connection.Error();
  if (owner->Text(0, 0) != "t") {
    // Built in steps: GCC 12 misreads a literal plus a temporary at -O3.
    std::string refusal = "the records tables belong to ";
    refusal += owner->Text(0, 1);
    refusal += ", not to ";
    refusal += owner->Text(0, 2);
    refusal += ": run init as their owner, who alone can give the roles ";
    refusal += kWriterRole;
    refusal += " and ";
    refusal += kReaderRole;
    refusal += " their rights";
    return refusal;
  }
  if (!connection.Execute(MakeRolesSql()) || !connection.Execute(GrantsSql())) {
    return connection.Error();
  }
  return std::nullopt;
}

}  // namespace

ServerSchema CheckServerSchema(PostgresConnection& connection) {
  auto tables = connection.Query(
      "SELECT to_regclass('records_schema') IS NOT NULL, to_regclass('runs') IS NOT NULL");
  if (!tables) return ServerSchema{ServerSchemaState::Failed, 0, connection.Error()};
  if (tables->Text(0, 0) != "t") {
    if (tables->Text(0, 1) == "t") {
      return ServerSchema{ServerSchemaState::Failed, 0,
                          "the database has a runs table that is not the station's records"};
    }
    return ServerSchema{ServerSchemaState::Missing, 0,
                        "the database has no records tables yet (make them with "
                        "fast-production-test-records --server URI init)"};
  }
  auto version = connection.Query("SELECT max(version) FROM records_schema");
  if (!version) return ServerSchema{ServerSchemaState::Failed, 0, connection.Error()};
  const int found = static_cast<int>(version->Int(0, 0));
  const std::string known = std::to_string(kServerSchemaVersion);
  if (found > kServerSchemaVersion) {
    return ServerSchema{ServerSchemaState::Newer, found,
                        "the records tables are of a newer schema (version " +
                            std::to_string(found) + "; this program knows up to version " + known +
                            ")"};
  }
  if (found < kServerSchemaVersion) {
    return ServerSchema{ServerSchemaState::Older, found,
                        "the records tables are of an older schema (version " +
                            std::to_string(found) + "; bring them to version " + known +
                            " with fast-production-test-records --server URI init)"};
  }
  return ServerSchema{ServerSchemaState::Ready, found, {}};
}

ServerInitResult InitServerSchema(PostgresConnection& connection) {
  const auto refused = [&](std::string error) {
    return ServerInitResult{ServerInit::Refused, std::move(error)};
  };
  PgTransaction transaction(connection);
  if (!transaction.Begin() || !connection.Execute(kInitLock)) return refused(connection.Error());
  const ServerSchema schema = CheckServerSchema(connection);
  ServerInit outcome = ServerInit::AlreadyCurrent;  // or Created below
  switch (schema.state) {
    case ServerSchemaState::Ready:
      break;
    case ServerSchemaState::Missing:
      if (!connection.Execute(CreateTablesSql()) ||
          !connection.Execute("INSERT INTO records_schema VALUES (" +
                              std::to_string(kServerSchemaVersion) + ")")) {
        return refused(connection.Error());
      }
      outcome = ServerInit::Created;
      break;
    case ServerSchemaState::Older:
      // Each step in turn, as the local file's schema does.
      if (schema.version < 1) {
        return refused("records_schema says version " + std::to_string(schema.version) +
                       ", which no station made");
      }
      if (schema.version == 1 && !connection.Execute(kUpgradeFrom1)) {
        return refused(connection.Error());
      }
      if (!connection.Execute(kUpgradeFrom2)) return refused(connection.Error());
      outcome = ServerInit::Upgraded;
      break;
    case ServerSchemaState::Newer:
    case ServerSchemaState::Failed:
      return refused(schema.error);
  }
  if (const auto problem = GrantRoles(connection)) return refused(*problem);
  if (!transaction.Commit()) return refused(connection.Error());
  return ServerInitResult{outcome, {}};
}

}  // namespace station::records
