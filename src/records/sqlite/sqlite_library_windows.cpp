// On Windows the store uses the SQLite that Windows 10 and 11 ship in System32, winsqlite3.dll,
// loaded at run time from there alone: never from the working directory or the program's folder,
// where a planted copy could take its place.
#include <windows.h>

#include <string>

#include "records/sqlite/sqlite_functions.h"

namespace station::records::sqlite {

namespace {

// On x64 there is one calling convention; the 32-bit winsqlite3.dll's functions are __stdcall,
// which the table does not declare.
static_assert(sizeof(void*) == 8, "the table of winsqlite3.dll's functions is for 64-bit Windows");

constexpr wchar_t kDll[] = L"winsqlite3.dll";
constexpr char kDllName[] = "winsqlite3.dll";

// Fills `slot` with the DLL's function `name`; the first name the DLL lacks goes to `missing`.
template <typename Function>
void Find(HMODULE module, const char* name, Function& slot, std::string& missing) {
  // Through the generic function pointer type: the cast between function types is deliberate.
  slot = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
  if (slot == nullptr && missing.empty()) missing = name;
}

// The functions, or the first one the DLL lacks.
std::optional<std::string> FindAll(HMODULE module, Functions& f) {
  std::string missing;
#define STATION_SQLITE_FIND(member) Find(module, "sqlite3_" #member, f.member, missing)
  STATION_SQLITE_FIND(open_v2);
  STATION_SQLITE_FIND(close);
  STATION_SQLITE_FIND(errmsg);
  STATION_SQLITE_FIND(errstr);
  STATION_SQLITE_FIND(busy_timeout);
  STATION_SQLITE_FIND(create_function_v2);
  STATION_SQLITE_FIND(aggregate_context);
  STATION_SQLITE_FIND(value_type);
  STATION_SQLITE_FIND(value_int64);
  STATION_SQLITE_FIND(result_int64);
  STATION_SQLITE_FIND(exec);
  STATION_SQLITE_FIND(free);
  STATION_SQLITE_FIND(last_insert_rowid);
  STATION_SQLITE_FIND(prepare_v2);
  STATION_SQLITE_FIND(finalize);
  STATION_SQLITE_FIND(bind_parameter_index);
  STATION_SQLITE_FIND(bind_int64);
  STATION_SQLITE_FIND(bind_text);
  STATION_SQLITE_FIND(bind_blob);
  STATION_SQLITE_FIND(bind_null);
  STATION_SQLITE_FIND(step);
  STATION_SQLITE_FIND(reset);
  STATION_SQLITE_FIND(clear_bindings);
  STATION_SQLITE_FIND(column_type);
  STATION_SQLITE_FIND(column_int64);
  STATION_SQLITE_FIND(column_blob);
  STATION_SQLITE_FIND(column_bytes);
#undef STATION_SQLITE_FIND
  if (missing.empty()) return std::nullopt;
  return std::string(kDllName) + " lacks " + missing;
}

Library Load() {
  Library library;
  HMODULE module = LoadLibraryExW(kDll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr) {
    const DWORD code = GetLastError();
    library.problem =
        code == ERROR_MOD_NOT_FOUND
            ? std::string(kDllName) + " was not found"
            : std::string(kDllName) + " cannot be loaded (error " + std::to_string(code) + ")";
    return library;
  }
  library.problem = FindAll(module, library.functions);
  if (library.problem) {
    library.functions = {};
    // The DLL is of no use without its functions: nothing is lost if this fails.
    static_cast<void>(FreeLibrary(module));
  }
  return library;
}

}  // namespace

const Library& LoadedSqlite() {
  static const Library library = Load();
  return library;
}

}  // namespace station::records::sqlite
