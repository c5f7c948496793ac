// Debian's chromium, headless and offline, as the report page's tests drive it: a screenshot of a
// page, and the page's document as the browser built it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace station::testing {

class HeadlessChromium {
 public:
  // The browser on PATH (chromium, or STATION_CHROMIUM when set); empty without one.
  static std::optional<HeadlessChromium> Find(std::filesystem::path profiles);

  // Each call runs the browser once with a profile of its own under the profiles folder; on
  // failure, `error` holds what the browser said.
  bool Screenshot(const std::filesystem::path& page, const std::filesystem::path& png, int width,
                  int height, std::string& error) const;
  std::optional<std::string> DomOf(const std::filesystem::path& page, std::string& error) const;

 private:
  HeadlessChromium(std::filesystem::path program, std::filesystem::path profiles);
  bool Run(const std::string& arguments, const std::filesystem::path& output,
           std::string& error) const;

  std::filesystem::path program_;
  std::filesystem::path profiles_;
};

}  // namespace station::testing
