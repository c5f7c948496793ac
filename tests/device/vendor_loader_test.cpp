#include "device/vendor_loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "device/detection.h"

namespace station {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards; the working directory is restored.
class VendorLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("loader-test-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "planted");
    fs::create_directories(root_ / "empty");
    fs::create_directories(root_ / "good");
    savedCwd_ = fs::current_path();
  }
  void TearDown() override {
    fs::current_path(savedCwd_);
    ::unsetenv("LD_LIBRARY_PATH");
    fs::remove_all(root_);
  }
  fs::path Plant(const char* source, const fs::path& folder) {
    const auto target = folder / kVendorLibraryFile;
    fs::copy_file(source, target, fs::copy_options::overwrite_existing);
    return target;
  }

  fs::path root_;
  fs::path savedCwd_;
};

TEST_F(VendorLoaderTest, LoadsFromAnAbsoluteFolderAndScans) {
  Plant(STUB_FULL_PATH, root_ / "good");
  const auto loaded = LoadVendorLibrary({root_ / "empty", root_ / "good"});
  ASSERT_TRUE(loaded.loaded) << loaded.problem;
  const auto scan = ScanBoards(*loaded.library);
  EXPECT_EQ(scan.uutBoard, 2u);
  EXPECT_EQ(scan.uutLabel, "FOUND @ 2");
  EXPECT_EQ(scan.refLabel, "(not found)");
}

TEST_F(VendorLoaderTest, RefusesALibraryPlantedInTheWorkingDirectory) {
  Plant(STUB_FULL_PATH, root_ / "planted");
  fs::current_path(root_ / "planted");
  ::setenv("LD_LIBRARY_PATH", (root_ / "planted").c_str(), 1);
  // Neither a relative folder nor the environment can steer the search there.
  const auto loaded = LoadVendorLibrary({".", "planted", root_ / "empty"});
  EXPECT_FALSE(loaded.loaded);
  EXPECT_NE(loaded.problem.find("not found"), std::string::npos) << loaded.problem;
  EXPECT_EQ(loaded.library->GetDevices(), 0u);

  for (const auto& folder : DefaultLibraryFolders()) {
    EXPECT_TRUE(folder.is_absolute()) << folder;
    EXPECT_NE(folder, fs::current_path());
  }
}

TEST_F(VendorLoaderTest, NamesTheMissingFunctionAndFindsNoBoards) {
  const auto planted = Plant(STUB_PARTIAL_PATH, root_ / "good");
  const auto loaded = LoadVendorLibrary({root_ / "good"});
  EXPECT_FALSE(loaded.loaded);
  EXPECT_EQ(loaded.problem, planted.string() + " has no function DIO_StreamFrame");
  const auto scan = ScanBoards(*loaded.library);
  EXPECT_EQ(scan.combination, 0);
}

TEST_F(VendorLoaderTest, AbsentEverywhereNamesTheFolders) {
  const auto loaded = LoadVendorLibrary({root_ / "empty"});
  EXPECT_FALSE(loaded.loaded);
  EXPECT_EQ(loaded.problem,
            std::string(kVendorLibraryFile) + " not found in " + (root_ / "empty").string());
}

TEST(DefaultLibraryFolders, StartWithTheProgramsOwnFolder) {
  const auto folders = DefaultLibraryFolders();
  ASSERT_FALSE(folders.empty());
  EXPECT_EQ(folders.front(), fs::read_symlink("/proc/self/exe").parent_path());
}

}  // namespace
}  // namespace station
