// The production program's records setting, read as the platform's settings file holds it.
#include <gtest/gtest.h>

#include "programs/records_location.h"

namespace station::records {
namespace {

TEST(RecordsLocationTest, ReadsTheKeyOfItsGroupOnly) {
  // Spaces around the key and value, quotes and CRLF line ends are all stripped. The key must
  // match whole, so "pathway" is not "path". A key with nothing after it gives an empty string,
  // and a missing key gives nullopt.
  const struct {
    const char* text;
    std::optional<std::string> value;
  } cases[] = {
      {"[records]\npath=/data/r.sqlite\n", "/data/r.sqlite"},
      {"[General]\npath=/no\n[records]\r\n  path = \"/with space/r.sqlite\" \r\n",
       "/with space/r.sqlite"},
      {"[other]\npath=/no\n", std::nullopt},
      {"; a comment\n[records]\npathway=/no\n", std::nullopt},
      {"[records]\npath=\n", ""},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IniValue(c.text, "records", "path"), c.value);
  }
}

TEST(RecordsLocationTest, RecordsGoIntoTheStationsOwnDataFolder) {
  // Checked from the file upwards as organization, application, file name; the folder above those
  // differs between platforms and is left out.
  const std::filesystem::path file = DefaultRecordsFile(kSimulatedRecordsFileName);
  EXPECT_EQ(file.filename(), kSimulatedRecordsFileName);
  EXPECT_EQ(file.parent_path().filename(), kStationApplicationName);
  EXPECT_EQ(file.parent_path().parent_path().filename(), kOrganizationName);
}

}  // namespace
}  // namespace station::records
