/*
 * Checks where the loader looks for the vendor library, what it refuses and how it words a
 * failure. Each test lays out folders of its own, copies a stub library or writes a bad file into
 * one, and passes the folder list to the loader. The result carries a loaded flag, a problem text
 * and a library object. That object can be used after a failure too, when it reports no boards, so
 * several tests go on to call it.
 */
#include "device/vendor_loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "device/detection.h"
#include "scoped_environment.h"
#include "test_folder.h"

namespace station {
namespace {

namespace fs = std::filesystem;
using test_support::FreshTestFolder;
using test_support::kLibrarySearchVariable;
using test_support::ScopedEnvironment;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// A fresh folder per test, with three folders in it; the working directory is restored.
class VendorLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = FreshTestFolder();
    fs::create_directories(root_ / "planted");
    fs::create_directories(root_ / "empty");
    fs::create_directories(root_ / "good");
    // Saved before a test body can change it; the working directory belongs to the whole process,
    // so a change left behind would reach later tests.
    savedCwd_ = fs::current_path();
  }
  void TearDown() override { fs::current_path(savedCwd_); }
  // Copies a stub under the file name the loader looks for, and returns the full path, which the
  // problem texts quote.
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
  // The first folder has no library, so the search must go on to the second.
  const auto loaded = LoadVendorLibrary({root_ / "empty", root_ / "good"});
  ASSERT_TRUE(loaded.loaded) << loaded.problem;
  const auto scan = ScanBoards(*loaded.library);
  // The stub has one board, at index 2, and its EEPROM search finds nothing, so there is no
  // reference.
  EXPECT_EQ(scan.uutBoard, 2u);
  EXPECT_EQ(scan.uutLabel, "FOUND @ 2");
  EXPECT_EQ(scan.refLabel, "(not found)");
}

TEST_F(VendorLoaderTest, RefusesALibraryPlantedInTheWorkingDirectory) {
  Plant(STUB_FULL_PATH, root_ / "planted");
  fs::current_path(root_ / "planted");
  const ScopedEnvironment steer(kLibrarySearchVariable, (root_ / "planted").string());
  // Neither a relative folder nor the environment can steer the search there.
  const auto loaded = LoadVendorLibrary({".", "planted", root_ / "empty"});
  EXPECT_FALSE(loaded.loaded);
  EXPECT_THAT(loaded.problem, HasSubstr("not found"));
  EXPECT_EQ(loaded.library->GetDevices(), 0u);

  for (const auto& folder : DefaultLibraryFolders()) {
    EXPECT_TRUE(folder.is_absolute()) << folder;
    EXPECT_NE(folder, fs::current_path());
  }
}

TEST_F(VendorLoaderTest, NamesTheMissingFunctionAndFindsNoBoards) {
  const auto planted = Plant(STUB_PARTIAL_PATH, root_ / "good");
  // The file itself loads, but a single missing function is enough to refuse the whole library.
  const auto loaded = LoadVendorLibrary({root_ / "good"});
  EXPECT_FALSE(loaded.loaded);
  EXPECT_EQ(loaded.problem, planted.string() + " has no function DIO_StreamFrame");
  const auto scan = ScanBoards(*loaded.library);
  EXPECT_EQ(scan.combination, 0);
}

// A file that is there but is no library for this system: the line gives the system loader's
// own reason, so that the operator can tell a wrong file from a missing one.
TEST_F(VendorLoaderTest, ALibraryThatCannotBeLoadedGivesTheLoadersReason) {
  const struct {
    const char* name;
    const char* content;
  } cases[] = {{"text", "not a library\n"}, {"empty", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto folder = root_ / c.name;
    fs::create_directories(folder);
    const auto file = folder / kVendorLibraryFile;
    // The stream is a temporary, closed at the end of this statement, so the content is on disk
    // before the load. The empty case still creates a file.
    std::ofstream(file, std::ios::binary) << c.content;

    const auto loaded = LoadVendorLibrary({folder});
    EXPECT_FALSE(loaded.loaded);
    const std::string lead = file.string() + " could not be loaded: ";
    EXPECT_THAT(loaded.problem, StartsWith(lead));
    EXPECT_GT(loaded.problem.size(), lead.size() + 4) << loaded.problem;  // a reason, not a code
    // The system's reason may end in a line break, but the problem must stay one line.
    EXPECT_EQ(loaded.problem.find('\n'), std::string::npos) << loaded.problem;
    EXPECT_EQ(loaded.library->GetDevices(), 0u);
  }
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
  // Compares the folders themselves and not their spelling, so two paths to the same folder count
  // as equal. Both must exist.
  EXPECT_TRUE(fs::equivalent(folders.front(), fs::absolute(DEVICE_TESTS_FOLDER)))
      << folders.front();
}

}  // namespace
}  // namespace station
