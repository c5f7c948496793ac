#include <gtest/gtest.h>

#include <cstdlib>

#include "scoped_environment.h"

namespace station::test_support {

// _putenv_s updates both the C library's copy, which getenv reads, and the process's, which the
// system's loader and child processes read. An empty value removes the variable.
void PutEnvironmentVariable(const std::string& name, const std::optional<std::string>& value) {
  const errno_t failed = _putenv_s(name.c_str(), value ? value->c_str() : "");
  EXPECT_EQ(failed, 0) << "cannot set " << name;
}

}  // namespace station::test_support
