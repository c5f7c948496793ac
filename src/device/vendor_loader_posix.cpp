// The vendor loader on Linux and other POSIX systems.
#include <dlfcn.h>

#include <string>
#include <system_error>

#include "device/vendor_loader_platform.h"

namespace station::vendor_platform {

OpenedModule OpenModule(const std::filesystem::path& file) {
  // A path with a slash is opened as it stands: LD_LIBRARY_PATH plays no part.
  if (void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) return {handle, {}};
  const char* said = dlerror();
  std::string reason = said != nullptr ? said : "the system loader gave no reason";
  // dlerror() starts with the file's name, which the caller's line already gives.
  if (const std::string lead = file.string() + ": "; reason.rfind(lead, 0) == 0) {
    reason.erase(0, lead.size());
  }
  return {nullptr, reason};
}

void* FindSymbol(ModuleHandle handle, const char* name) {
  return dlsym(handle, name);
}

void CloseModule(ModuleHandle handle) {
  // Nothing to do if this fails: the module stays mapped, which is harmless.
  static_cast<void>(dlclose(handle));
}

std::filesystem::path ProgramFolder() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path{} : program.parent_path();
}

std::vector<std::filesystem::path> SystemLibraryFolders() {
  std::vector<std::filesystem::path> folders{"/usr/local/lib"};
#if defined(__x86_64__)
  folders.emplace_back("/usr/lib/x86_64-linux-gnu");
#elif defined(__aarch64__)
  folders.emplace_back("/usr/lib/aarch64-linux-gnu");
#endif
  folders.emplace_back("/usr/lib");
  folders.emplace_back("/lib");
  return folders;
}

}  // namespace station::vendor_platform
