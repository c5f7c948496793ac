/*
 * Saves a variable's value, sets or removes it, and puts the old state back on destruction.
 */
#include "scoped_environment.h"

#include <cstdlib>

namespace station::test_support {

ScopedEnvironment::ScopedEnvironment(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)) {
  // Copied before the change below, which may invalidate the pointer; null leaves saved_ empty.
  if (const char* now = std::getenv(name_.c_str())) saved_ = now;
  PutEnvironmentVariable(name_, value);
}

ScopedEnvironment::~ScopedEnvironment() {
  PutEnvironmentVariable(name_, saved_);
}

}  // namespace station::test_support
