#include <dlfcn.h>

#include "loaded_module.h"

namespace station::test_support {

bool IsLoaded(const std::filesystem::path& file) {
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  static_cast<void>(dlclose(handle));  // only gives back the reference just taken
  return true;
}

}  // namespace station::test_support
