// Why the server did not take a statement, from the SQLSTATE it gave: a record it refuses for
// what the record holds is set aside so that the others still go; any other failure is the
// server's (away, or not ready), and is tried again later with every record after it.
#pragma once

#include <string_view>

namespace station::records {

enum class StatementFailure {
  ServerAway,     // no answer, connection lost, or the server shutting down or out of resources
  RecordRefused,  // the record's own values: bad data, a constraint, a value beyond a limit
  ServerProblem,  // anything else (permissions, a missing table): the same for every record
};

// `sqlstate`: the five characters the server gave; empty when it gave none.
StatementFailure ClassifyFailure(std::string_view sqlstate);

}  // namespace station::records
