// The records tool run in-process, as a test reads it: its exit status and what it printed.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "records/tool/records_tool.h"

namespace station::testing {

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// `defaultDb`: the file read when the arguments give no --db (a server's tests never read it).
inline ToolRun Tool(const std::vector<std::string>& args,
                    const std::string& defaultDb = "unused.sqlite") {
  std::ostringstream out;
  std::ostringstream err;
  const int status = records::RunRecordsTool(args, defaultDb, out, err);
  return ToolRun{status, out.str(), err.str()};
}

}  // namespace station::testing
