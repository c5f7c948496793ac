// The vendor loader on Windows.
#include <windows.h>

#include <string>

#include "device/vendor_loader_platform.h"

namespace station::vendor_platform {
namespace {

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                      nullptr, nullptr);
  return utf8;
}

// The system's text for an error code, on one line, with its "%1" naming the file.
std::string ErrorText(DWORD code, const std::filesystem::path& file) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = length > 0 && buffer != nullptr ? std::wstring(buffer, length) : L"";
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' ||
                           text.back() == L'.')) {
    text.pop_back();
  }
  for (auto at = text.find(L"%1"); at != std::wstring::npos; at = text.find(L"%1", at)) {
    text.replace(at, 2, file.filename().wstring());
  }
  const std::string number = "error " + std::to_string(code);
  return text.empty() ? number : Utf8(text) + " (" + number + ")";
}

}  // namespace

OpenedModule OpenModule(const std::filesystem::path& file) {
  // An absolute path, and only the library's own folder, the program's folder and System32 may
  // supply the library's dependencies: never the working directory or PATH.
  HMODULE module =
      LoadLibraryExW(file.c_str(), nullptr,
                     LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_APPLICATION_DIR |
                         LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module != nullptr) return {reinterpret_cast<ModuleHandle>(module), {}};
  return {nullptr, ErrorText(GetLastError(), file)};
}

void* FindSymbol(ModuleHandle handle, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

void CloseModule(ModuleHandle handle) {
  // Nothing to do if this fails: the module stays loaded, which is harmless.
  static_cast<void>(FreeLibrary(static_cast<HMODULE>(handle)));
}

std::filesystem::path ProgramFolder() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) {
      buffer.resize(length);
      return std::filesystem::path(buffer).parent_path();
    }
    if (buffer.size() >= 32768) return {};  // longer than any Windows path
    buffer.resize(buffer.size() * 2);
  }
}

// The board maker's library goes beside the program; System32 is for the system's own.
std::vector<std::filesystem::path> SystemLibraryFolders() {
  return {};
}

}  // namespace station::vendor_platform
