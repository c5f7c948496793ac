// A test's own folders. FreshTestFolder: one per test under the build tree, named for the test
// and emptied when the test makes it; it stays afterwards (a Windows DLL loaded from it cannot be
// deleted while its process lives), and the test's next run empties it again, so nothing piles
// up. TempFolder: as many as a test wants in the system's temporary folder (which every user can
// write, as the tests run as another user need), removed with everything in it when it goes.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>

namespace station::test_support {

// The running test's folder, absolute on every platform, empty and ready.
std::filesystem::path FreshTestFolder();

}  // namespace station::test_support

namespace station::testing {

class TempFolder {
 public:
  TempFolder() {
    static std::atomic<int> counter{0};
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("station-") + (test != nullptr ? test->name() : "test") + "-" +
                       std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
                       "-" + std::to_string(counter++);
    for (char& ch : name) {
      if (ch == '/' || ch == '\\') ch = '_';  // parameterised names hold slashes
    }
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace station::testing
