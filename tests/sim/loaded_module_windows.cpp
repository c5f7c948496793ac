/*
 * Asks Windows for the module's handle without taking a reference, so there is nothing to release.
 */
#include <windows.h>

#include "loaded_module.h"

namespace station::test_support {

bool IsLoaded(const std::filesystem::path& file) {
  return GetModuleHandleW(file.c_str()) != nullptr;
}

}  // namespace station::test_support
