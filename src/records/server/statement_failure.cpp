#include "records/server/statement_failure.h"

#include <array>

namespace station::records {

namespace {

// Classes whose every condition is the server's state, never the record's: connection
// exception, operator intervention (a shutdown), insufficient resources.
constexpr std::array<std::string_view, 3> kAwayClasses{"08", "57", "53"};
// Classes whose every condition is about the values sent: data exception, integrity
// constraint violation.
constexpr std::array<std::string_view, 2> kRecordClasses{"22", "23"};
// Single conditions of wider classes that a record's values cause: a value too large for an
// index row (54000), and a value of the wrong type for its column (42804, 42846).
constexpr std::array<std::string_view, 3> kRecordStates{"54000", "42804", "42846"};

template <std::size_t N>
bool Among(const std::array<std::string_view, N>& list, std::string_view value) {
  for (const std::string_view item : list) {
    if (item == value) return true;
  }
  return false;
}

}  // namespace

StatementFailure ClassifyFailure(std::string_view sqlstate) {
  if (sqlstate.size() != 5) return StatementFailure::ServerAway;
  const std::string_view code = sqlstate.substr(0, 2);
  if (Among(kAwayClasses, code)) return StatementFailure::ServerAway;
  if (Among(kRecordClasses, code) || Among(kRecordStates, sqlstate)) {
    return StatementFailure::RecordRefused;
  }
  return StatementFailure::ServerProblem;
}

}  // namespace station::records
