// The records tool's commands over a records file or server: list, show, stats, export, report,
// import, init. A pure function of its arguments, so that tests run it in-process.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "text/exit_status.h"

namespace station::records {

// The station programs' statuses (text/exit_status.h), under the names that the record keeping and
// records server tests still use.
inline constexpr int kToolOk = kExitDone;
inline constexpr int kToolFileProblem = kExitFileProblem;
inline constexpr int kToolUsage = kExitUsage;

// `args` without the program's name; `defaultDb` when --db is not given.
int RunRecordsTool(const std::vector<std::string>& args, const std::string& defaultDb,
                   std::ostream& out, std::ostream& err);

std::string RecordsToolUsage(const std::string& program);

}  // namespace station::records
