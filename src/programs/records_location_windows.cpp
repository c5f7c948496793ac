// The roaming application data folder, and the settings in the user's registry hive.
#include <windows.h>
// After windows.h, which it needs.
#include <knownfolders.h>
#include <shlobj.h>

#include <string>

#include "programs/records_location.h"

namespace station::records {

namespace {

std::wstring Wide(const char* text) {
  return std::wstring(text, text + std::char_traits<char>::length(text));  // ASCII names only
}

}  // namespace

std::filesystem::path ApplicationDataFolder() {
  PWSTR folder = nullptr;
  std::filesystem::path found;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder))) {
    found = folder;
  }
  CoTaskMemFree(folder);  // also when the call failed, as its documentation asks
  return found / kOrganizationName / kStationApplicationName;
}

std::optional<std::string> SettingsOpenToOthers() {
  return std::nullopt;  // the user's own hive, HKEY_CURRENT_USER
}

std::optional<std::string> StationSetting(const char* groupName, const char* key) {
  const std::wstring group = L"Software\\" + Wide(kOrganizationName) + L"\\" +
                             Wide(kStationApplicationName) + L"\\" + Wide(groupName);
  const std::wstring name = Wide(key);
  DWORD bytes = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, group.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, nullptr,
                   &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
  bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
  if (RegGetValueW(HKEY_CURRENT_USER, group.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr,
                   value.data(), &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  value.resize(wcsnlen(value.c_str(), value.size()));
  try {
    return std::filesystem::path(value).string();
  } catch (const std::exception&) {
    return std::nullopt;  // not in the system's code page: as if unset
  }
}

}  // namespace station::records
