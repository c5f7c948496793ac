// The bench built as the board maker's library: copied under the library's own file name into a
// folder of its own, found there by the station's loader, and scanned.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "device/detection.h"
#include "device/vendor_loader.h"

namespace station {
namespace {

class FreshFolder {
 public:
  FreshFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tervex-sim-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  FreshFolder(const FreshFolder&) = delete;
  FreshFolder& operator=(const FreshFolder&) = delete;
  ~FreshFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

LoadedLibrary LoadCopyFrom(const FreshFolder& folder) {
  std::filesystem::copy_file(TERVEX_SIM_PATH, folder.path() / kVendorLibraryFile);
  return LoadVendorLibrary(std::vector<std::filesystem::path>{folder.path()});
}

TEST(CLibraryTest, TheDefaultBenchIsFoundAndScanned) {
  unsetenv("TERVEX_SIM_SCENARIO");
  FreshFolder folder;
  ASSERT_FALSE(folder.path().empty());

  const LoadedLibrary loaded = LoadCopyFrom(folder);
  ASSERT_TRUE(loaded.loaded) << loaded.problem;
  const ScanResult scan = ScanBoards(*loaded.library);

  EXPECT_EQ(scan.refBoard, 0u);
  EXPECT_EQ(scan.uutBoard, 1u);
  EXPECT_EQ(scan.refLabel, "FOUND @ 0");
  EXPECT_EQ(scan.uutLabel, "FOUND @ 1");
  EXPECT_EQ(scan.combination, 3);
}

TEST(CLibraryTest, ABadScenarioFileGivesNoBoardsAndOneLineOnStandardError) {
  FreshFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const auto scenario = folder.path() / "bad.json";
  ASSERT_EQ(setenv("TERVEX_SIM_SCENARIO", scenario.c_str(), 1), 0);  // no such file

  const LoadedLibrary loaded = LoadCopyFrom(folder);
  ASSERT_TRUE(loaded.loaded) << loaded.problem;
  ::testing::internal::CaptureStderr();
  const std::uint32_t present = loaded.library->GetDevices();
  const std::string said = ::testing::internal::GetCapturedStderr();
  unsetenv("TERVEX_SIM_SCENARIO");

  EXPECT_EQ(present, 0u);
  EXPECT_EQ(said, "tervex-sim: scenario file '" + scenario.string() + "': cannot be read\n");
}

}  // namespace
}  // namespace station
