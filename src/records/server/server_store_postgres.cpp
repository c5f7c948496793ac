// A build with libpq: the records server is PostgreSQL.
#include "records/server/postgres_record_store.h"
#include "records/server/postgres_schema.h"
#include "records/server/server_store.h"

namespace station::records {

std::optional<std::string> ServerUnsupported() {
  return std::nullopt;
}

std::optional<std::string> ConnectionProblem(const std::string& connection) {
  if (ShownServer(connection) != kUnreadableConnection) return std::nullopt;
  return "not a connection string or URI that libpq can read";
}

std::string ServerWithPassword(const std::string& connection, const std::string& password) {
  return WithPassword(connection, password);
}

ServerStore MakeServerStore(const std::string& connection, const std::string& station,
                            std::optional<std::chrono::milliseconds> answerWithin) {
  auto store =
      std::make_shared<PostgresRecordStore>(connection, ServerStoreOptions{station, answerWithin});
  std::string shown = store->Shown();
  return ServerStore{store, std::move(shown),
                     [store](std::chrono::steady_clock::time_point time) { store->EndBy(time); },
                     station};
}

bool InitServer(const std::string& connection, std::string& line) {
  const std::string shown = "records server " + ShownServer(connection);
  PostgresConnection server;
  if (!server.Open(connection)) {
    line = shown + ": " + server.Error();
    return false;
  }
  const ServerInitResult result = InitServerSchema(server);
  const std::string version = std::to_string(kServerSchemaVersion);
  // A second line: which roles to grant the factory's logins.
  const std::string roles = "\n" + shown + ": roles " + kWriterRole +
                            " (stations: add records) and " + kReaderRole +
                            " (the records tool, the report: read) have their rights";
  switch (result.outcome) {
    case ServerInit::Created:
      line = shown + ": records tables made (schema version " + version + ")" + roles;
      return true;
    case ServerInit::Upgraded:
      line = shown + ": records tables brought up to schema version " + version + roles;
      return true;
    case ServerInit::AlreadyCurrent:
      line = shown + ": the records tables are at schema version " + version + " already" + roles;
      return true;
    case ServerInit::Refused:
      break;
  }
  line = shown + ": " + result.error;
  return false;
}

}  // namespace station::records
