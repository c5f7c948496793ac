// The records server, where this build has one (libpq): the store the forwarder and the records
// tool use, and the tool's `init`. A build without it says so in one line.
#pragma once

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
  // Asks the server to cancel the statement the store runs now; callable from another thread.
  std::function<void()> cancel;
};

// `connection`: a libpq connection string or URI; `station`: the name records go under (empty:
// each record's host). Connects at the store's first call.
ServerStore MakeServerStore(const std::string& connection, const std::string& station);

// The tool's `init`: makes or brings up to date the server's tables. One line either way; false
// when refused.
bool InitServer(const std::string& connection, std::string& line);

}  // namespace station::records
