#include "test_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <system_error>

namespace station::test_support {

std::filesystem::path FreshTestFolder() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "." + test->name();
  std::replace(name.begin(), name.end(), '/', '_');  // parameterised names hold slashes
  // Absolute as the platform sees it: on Windows a path without a drive letter is not.
  const auto folder = std::filesystem::absolute(std::filesystem::path(STATION_TEST_FOLDERS) / name);
  std::error_code ignored;  // what cannot be removed is overwritten, or the test says so
  std::filesystem::remove_all(folder, ignored);
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace station::test_support
