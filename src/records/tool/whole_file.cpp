/*
 * Puts the text on disk under a temporary name and then renames it into place, so a reader of the
 * target sees either the old content or the new. Each failure comes back as text built by Reason,
 * and nullopt means success.
 */
#include "records/tool/whole_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "records/record_uuid.h"

namespace station::records {

namespace {

std::string Reason(const std::filesystem::path& file, const std::string& why) {
  std::string text = "cannot write ";
  text += file.string();
  text += ": ";
  text += why;
  return text;
}

}  // namespace

std::optional<std::string> WriteWholeFile(const std::filesystem::path& file,
                                          std::string_view text) {
  if (file.empty() || !file.has_filename()) return Reason(file, "not a file name");
  // A name of its own, so that two writers of the same file never share a temporary file.
  std::filesystem::path partial = file;
  partial += ".";
  // For "a.csv" the name becomes "a.csv." plus eight characters and ".partial", in the same
  // folder, so the rename need not cross file systems.
  partial += NewUuid().substr(0, 8);
  partial += ".partial";
  std::error_code ignored;
  {
    errno = 0;
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (!out) {
      return Reason(file, errno != 0 ? std::strerror(errno) : "the folder cannot be written");
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffer, so a full disk may show only here; test the stream after it.
    out.close();
    if (!out) {
      // Taken before remove, which may change errno.
      const std::string why = errno != 0 ? std::strerror(errno) : "the write failed";
      std::filesystem::remove(partial, ignored);
      return Reason(file, why);
    }
  }
  std::error_code renamed;
  std::filesystem::rename(partial, file, renamed);
  if (renamed) {
    std::filesystem::remove(partial, ignored);
    return Reason(file, renamed.message());
  }
  return std::nullopt;
}

}  // namespace station::records
