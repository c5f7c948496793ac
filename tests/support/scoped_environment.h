// Sets one environment variable for a test and puts back what it was.
#pragma once

#include <optional>
#include <string>

namespace station::test_support {

// The variable through which the environment could steer a library search on this platform.
#ifdef _WIN32
inline constexpr const char* kLibrarySearchVariable = "PATH";
#else
inline constexpr const char* kLibrarySearchVariable = "LD_LIBRARY_PATH";
#endif

// Sets the variable (or removes it, given no value) for the object's life; the destructor
// restores the earlier value, or removes the variable if it had none. PATH on Windows always has
// one, so it is restored, never removed.
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::string name, const std::optional<std::string>& value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

// The platform's own call (scoped_environment_posix.cpp, scoped_environment_windows.cpp).
void PutEnvironmentVariable(const std::string& name, const std::optional<std::string>& value);

}  // namespace station::test_support
