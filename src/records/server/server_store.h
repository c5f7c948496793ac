// The records server, where this build has one (libpq): the store the forwarder and the records
// tool use, and the tool's `init`. A build without it says so in one line.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "records/record_store.h"

namespace station::records {

// Why this build cannot use a records server; nothing when it can.
std::optional<std::string> ServerUnsupported();

struct ServerStore {
  std::shared_ptr<RecordStore> store;  // empty in a build without server support
  std::string shown;                   // the server without its password, for lines and panes
  // From another thread: no wait on the server goes on past the given time.
  std::function<void(std::chrono::steady_clock::time_point)> endBy;
  // The name records are saved under; empty: each record's host.
  std::string station;
};

// Why `connection` cannot be used at all (libpq cannot read it), in one line; nothing when it can.
std::optional<std::string> ConnectionProblem(const std::string& connection);

// `connection` with a password kept apart from it (the station's records/password setting); a
// string with a password of its own keeps it. Unchanged in a build without server support.
std::string ServerWithPassword(const std::string& connection, const std::string& password);

// `connection`: a libpq connection string or URI; `station`: the name records go under (empty:
// each record's host); `answerWithin`: how long each statement's answer is waited for (none: as
// long as the server takes). Connects at the store's first call, within the string's
// connect_timeout (5 s when it gives none).
ServerStore MakeServerStore(const std::string& connection, const std::string& station,
                            std::optional<std::chrono::milliseconds> answerWithin = std::nullopt);

// The tool's `init`: makes or brings up to date the server's tables and gives the stations' and
// the readers' roles their rights. One line for the tables and one for the roles; one line, and
// false, when refused.
bool InitServer(const std::string& connection, std::string& line);

}  // namespace station::records
