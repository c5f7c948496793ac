// Loads the board maker's shared library at run time, from absolute paths only.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "device/device_library.h"

namespace station {

#ifdef _WIN32
inline constexpr const char* kVendorLibraryFile = "TERVEX.dll";
#else
inline constexpr const char* kVendorLibraryFile = "libtervex.so";
#endif

struct LoadedLibrary {
  DeviceLibraryPtr library;  // never null: a library that finds no boards when loading failed
  bool loaded = false;
  std::string problem;  // what was missing, empty when loaded
  // The same in words an operator can pass on ("Board library not found: ..."); empty when
  // loaded.
  std::string operatorLine{};
};

// The folders searched, in order: the program's own folder, then the system's fixed library
// folders. Never the working directory, and nothing that LD_LIBRARY_PATH or PATH can steer.
std::vector<std::filesystem::path> DefaultLibraryFolders();

// Tries `kVendorLibraryFile` in each folder (each must be absolute; relative ones are skipped).
LoadedLibrary LoadVendorLibrary(const std::vector<std::filesystem::path>& folders);

// LoadVendorLibrary over DefaultLibraryFolders(); on failure writes one line naming what is
// missing to standard error.
LoadedLibrary LoadVendorLibraryOrNoBoards();

}  // namespace station
