// The records tool's commands over a records file or server: list, show, stats, export, report,
// import, init. A pure function of its arguments, so that tests run it in-process.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "text/exit_status.h"

namespace station::records {

// `args` without the program's name; `defaultDb` when --db is not given.
int RunRecordsTool(const std::vector<std::string>& args, const std::string& defaultDb,
                   std::ostream& out, std::ostream& err);

std::string RecordsToolUsage(const std::string& program);

}  // namespace station::records
