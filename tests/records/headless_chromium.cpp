/*
 * Runs a browser through the shell, waits for it to end and collects what it made. Find chooses
 * the program; Screenshot and DomOf turn a page's path into a file URL and arguments and hand them
 * to Run. Run gives the browser a fresh profile folder, judges success by the exit status and
 * removes the folder afterwards. A screenshot is written by the browser itself, while a page's
 * document arrives on standard output, which Run redirects to a file.
 */
#include "headless_chromium.h"

#include <cstdlib>
#include <sstream>

#include "file_bytes.h"
#include "records/record_uuid.h"

namespace station::testing {

namespace {

std::string Quoted(const std::filesystem::path& path) {
  std::string quoted = "\"";
  quoted += path.string();
  quoted += '"';
  return quoted;
}

std::string FileUrl(const std::filesystem::path& page) {
  std::string url = "file://";
  url += std::filesystem::absolute(page).generic_string();
  return url;
}

}  // namespace

HeadlessChromium::HeadlessChromium(std::filesystem::path program, std::filesystem::path profiles)
    : program_(std::move(program)), profiles_(std::move(profiles)) {}

std::optional<HeadlessChromium> HeadlessChromium::Find(std::filesystem::path profiles) {
  // A set, non-empty variable wins over PATH and is taken without a look at the disk, so a wrong
  // path shows only when Run fails.
  if (const char* given = std::getenv("STATION_CHROMIUM"); given != nullptr && *given != '\0') {
    return HeadlessChromium(given, std::move(profiles));
  }
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "");
  // The first folder with a match wins, and within a folder chromium comes before
  // chromium-browser. Empty entries are skipped, and an unset PATH gives no folders and so no
  // browser.
  for (std::string folder; std::getline(folders, folder, ':');) {
    for (const char* name : {"chromium", "chromium-browser"}) {
      const auto program = std::filesystem::path(folder) / name;
      std::error_code ignored;
      if (!folder.empty() && std::filesystem::is_regular_file(program, ignored)) {
        return HeadlessChromium(program, std::move(profiles));
      }
    }
  }
  return std::nullopt;
}

bool HeadlessChromium::Run(const std::string& arguments, const std::filesystem::path& output,
                           std::string& error) const {
  // A profile of its own per run: tests run side by side, and a profile is one browser's.
  const auto profile = profiles_ / records::NewUuid();
  std::filesystem::create_directories(profile);
  const auto log = profile / "browser.log";
  // As root (CI) the sandbox cannot start; the page is ours. Every request outside the page is
  // sent to a closed port and every name to nowhere, so a page that fetched anything would show
  // it missing.
  std::string command = Quoted(program_);
  command +=
      " --headless --no-sandbox --disable-gpu --no-first-run --no-default-browser-check"
      " --disable-extensions --disable-sync --disable-background-networking"
      " --disable-component-update --disable-default-apps --mute-audio --hide-scrollbars"
      " --proxy-server=127.0.0.1:9 \"--host-resolver-rules=MAP * ~NOTFOUND\""
      " --force-device-scale-factor=1 --user-data-dir=";
  command += Quoted(profile);
  command += ' ';
  command += arguments;
  command += " >";
  // Without an output file, standard output goes into the profile folder and is deleted with it.
  command += Quoted(output.empty() ? profile / "out.txt" : output);
  command += " 2>";
  command += Quoted(log);
  const int status = std::system(command.c_str());
  std::error_code ignored;
  // The log lies in the profile folder, so it must be read before the folder is removed. The
  // number is the status as std::system returns it: on Linux, exit code 1 shows as 256.
  if (status != 0) {
    error = "chromium failed (";
    error += std::to_string(status);
    error += "): ";
    error += FileBytes(log);
  }
  std::filesystem::remove_all(profile, ignored);
  return status == 0;
}

bool HeadlessChromium::Screenshot(const std::filesystem::path& page,
                                  const std::filesystem::path& png, int width, int height,
                                  std::string& error) const {
  std::string arguments = "--window-size=";
  arguments += std::to_string(width);
  arguments += ',';
  arguments += std::to_string(height);
  arguments += " --screenshot=";
  arguments += Quoted(png);
  arguments += ' ';
  arguments += Quoted(FileUrl(page));
  return Run(arguments, {}, error);
}

std::optional<std::string> HeadlessChromium::DomOf(const std::filesystem::path& page,
                                                   std::string& error) const {
  // Placed beside the profile folders, not inside one, because Run deletes its profile before the
  // text is read here.
  const auto dom = profiles_ / (records::NewUuid() + ".html");
  std::filesystem::create_directories(profiles_);
  std::string arguments = "--dump-dom ";
  arguments += Quoted(FileUrl(page));
  if (!Run(arguments, dom, error)) return std::nullopt;
  std::string text = FileBytes(dom);
  std::error_code ignored;
  std::filesystem::remove(dom, ignored);
  return text;
}

}  // namespace station::testing
