// Writing a file whole or not at all: the text goes to a temporary file beside it, which is
// renamed over the file once complete, so that a failed write (full disk, a folder that cannot be
// written) never leaves a half file, and an older file stays as it was.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace station::records {

// Empty when written; otherwise a one-line reason naming the file.
std::optional<std::string> WriteWholeFile(const std::filesystem::path& file, std::string_view text);

}  // namespace station::records
