/*
 * Sets a variable with setenv, replacing an earlier value, or removes it with unsetenv when given
 * no value.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "scoped_environment.h"

namespace station::test_support {

void PutEnvironmentVariable(const std::string& name, const std::optional<std::string>& value) {
  const int failed = value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
  EXPECT_EQ(failed, 0) << "cannot set " << name;
}

}  // namespace station::test_support
