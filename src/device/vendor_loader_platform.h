// What the vendor loader asks of the operating system, one file per platform
// (vendor_loader_posix.cpp, vendor_loader_windows.cpp).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace station::vendor_platform {

using ModuleHandle = void*;

// A module opened from an absolute path, or the system loader's own words on why it was not.
struct OpenedModule {
  ModuleHandle handle = nullptr;  // null when it could not be loaded
  std::string reason;             // empty when loaded
};

// Opens exactly this file: no search that the environment or the working directory can steer.
OpenedModule OpenModule(const std::filesystem::path& file);
void* FindSymbol(ModuleHandle handle, const char* name);
void CloseModule(ModuleHandle handle);

// The running program's folder, or an empty path when the system cannot tell.
std::filesystem::path ProgramFolder();
// The system's fixed library folders, searched after the program's own.
std::vector<std::filesystem::path> SystemLibraryFolders();

}  // namespace station::vendor_platform
