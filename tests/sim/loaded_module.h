// Whether the process still has a shared library loaded, asked of the system's own loader
// (loaded_module_posix.cpp, loaded_module_windows.cpp).
#pragma once

#include <filesystem>

namespace station::test_support {

bool IsLoaded(const std::filesystem::path& file);

}  // namespace station::test_support
