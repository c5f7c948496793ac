// The bench built as the board maker's library: copied under the library's own file name into a
// folder of its own, found there by the station's loader, and scanned. The test program has a
// copy beside it too, as the station program would.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "device/detection.h"
#include "device/vendor_loader.h"
#include "loaded_module.h"
#include "scoped_environment.h"
#include "test_folder.h"

namespace station {
namespace {

namespace fs = std::filesystem;
using test_support::FreshTestFolder;
using test_support::kLibrarySearchVariable;
using test_support::ScopedEnvironment;

constexpr const char* kScenarioVariable = "TERVEX_SIM_SCENARIO";

// Into the test's own folder under the build tree, never a temporary one: once its bench is made
// the library cannot be unloaded, and on Windows a loaded DLL cannot be deleted. The next run
// overwrites it.
fs::path CopyInto(const fs::path& folder) {
  const fs::path file = folder / kVendorLibraryFile;
  fs::copy_file(TERVEX_SIM_PATH, file, fs::copy_options::overwrite_existing);
  return file;
}

void ExpectTheDefaultBench(DeviceLibrary& library) {
  const ScanResult scan = ScanBoards(library);
  EXPECT_EQ(scan.refBoard, 0u);
  EXPECT_EQ(scan.uutBoard, 1u);
  EXPECT_EQ(scan.refLabel, "FOUND @ 0");
  EXPECT_EQ(scan.uutLabel, "FOUND @ 1");
  EXPECT_EQ(scan.combination, 3);
}

TEST(CLibraryTest, TheDefaultBenchIsFoundAndScanned) {
  const ScopedEnvironment noScenario(kScenarioVariable, std::nullopt);
  const fs::path folder = FreshTestFolder();
  CopyInto(folder);

  const LoadedLibrary loaded = LoadVendorLibrary({folder});
  ASSERT_TRUE(loaded.loaded) << loaded.problem;
  ExpectTheDefaultBench(*loaded.library);
}

// The program's own folder has the bench; the working directory, which the library search
// variable also names, has a stand-in with one board at index 2. Only the bench may be found.
TEST(CLibraryTest, FoundBesideTheProgramNeverInTheWorkingDirectory) {
  const ScopedEnvironment noScenario(kScenarioVariable, std::nullopt);
  const fs::path planted = FreshTestFolder();
  fs::copy_file(STUB_FULL_PATH, planted / kVendorLibraryFile);
  const ScopedEnvironment steer(kLibrarySearchVariable, planted.string());
  const fs::path savedCwd = fs::current_path();
  fs::current_path(planted);

  const DeviceLibraryPtr library = LoadVendorLibraryOrNoBoards().library;
  fs::current_path(savedCwd);

  ASSERT_TRUE(fs::exists(fs::absolute(PROGRAM_FOLDER) / kVendorLibraryFile));
  ExpectTheDefaultBench(*library);
  EXPECT_FALSE(test_support::IsLoaded(planted / kVendorLibraryFile));
}

TEST(CLibraryTest, StaysLoadedOnceItsBenchIsMade) {
  const ScopedEnvironment noScenario(kScenarioVariable, std::nullopt);
  const fs::path file = CopyInto(FreshTestFolder());
  {
    const LoadedLibrary loaded = LoadVendorLibrary({file.parent_path()});
    ASSERT_TRUE(loaded.loaded) << loaded.problem;
    EXPECT_EQ(loaded.library->GetDevices(), 0b11u);
  }
  // The station has let go; a thread it gave up on may still be inside the bench's code.
  EXPECT_TRUE(test_support::IsLoaded(file));
}

TEST(CLibraryTest, ABadScenarioFileGivesNoBoardsAndOneLineOnStandardError) {
  const fs::path folder = FreshTestFolder();
  const auto scenario = folder / "bad.json";  // no such file
  const ScopedEnvironment badScenario(kScenarioVariable, scenario.string());
  CopyInto(folder);

  const LoadedLibrary loaded = LoadVendorLibrary({folder});
  ASSERT_TRUE(loaded.loaded) << loaded.problem;
  ::testing::internal::CaptureStderr();
  const std::uint32_t present = loaded.library->GetDevices();
  const std::string said = ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(present, 0u);
  EXPECT_EQ(said, "tervex-sim: scenario file '" + scenario.string() + "': cannot be read\n");
}

}  // namespace
}  // namespace station
