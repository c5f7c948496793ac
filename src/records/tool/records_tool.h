// The records tool's commands over a records file: list, show, stats, export. A pure function of
// its arguments, so that tests run it in-process.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace station::records {

inline constexpr int kToolOk = 0;
inline constexpr int kToolFileProblem = 2;  // missing, unreadable or newer file; no such record
inline constexpr int kToolUsage = 64;

// `args` without the program's name; `defaultDb` when --db is not given.
int RunRecordsTool(const std::vector<std::string>& args, const std::string& defaultDb,
                   std::ostream& out, std::ostream& err);

std::string RecordsToolUsage(const std::string& program);

}  // namespace station::records
