// A build without libpq: records stay in the station's own file.
#include "records/server/server_store.h"

namespace station::records {

std::optional<std::string> ServerUnsupported() {
  return "this build has no records server support (it was built without libpq)";
}

std::optional<std::string> ConnectionProblem(const std::string&) {
  return ServerUnsupported();
}

std::string ServerWithPassword(const std::string& connection, const std::string&) {
  return connection;
}

ServerStore MakeServerStore(const std::string&, const std::string&,
                            std::optional<std::chrono::milliseconds>) {
  return ServerStore{nullptr, {}, [](std::chrono::steady_clock::time_point) {}, {}};
}

bool InitServer(const std::string&, std::string& line) {
  line = *ServerUnsupported();
  return false;
}

}  // namespace station::records
