// Our own declarations of the part of SQLite's C interface that the store uses: its handles,
// result codes and flags, and a table of its functions. On Windows the table comes from the
// system's winsqlite3.dll, loaded at run time (no sqlite3.h or import library for it is needed);
// elsewhere from the SQLite the programs link.
#pragma once

#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_context;
struct sqlite3_value;

namespace station::records::sqlite {

using Int64 = long long;  // sqlite3_int64
using Destructor = void (*)(void*);
using ScalarFunction = void (*)(sqlite3_context*, int, sqlite3_value**);
using FinalFunction = void (*)(sqlite3_context*);
using ExecCallback = int (*)(void*, int, char**, char**);

// Primary result codes.
inline constexpr int kOk = 0;
inline constexpr int kError = 1;
inline constexpr int kPerm = 3;
inline constexpr int kBusy = 5;
inline constexpr int kReadOnly = 8;
inline constexpr int kCorrupt = 11;
inline constexpr int kCantOpen = 14;
inline constexpr int kMisuse = 21;
inline constexpr int kAuth = 23;
inline constexpr int kNotADb = 26;
inline constexpr int kRow = 100;
inline constexpr int kDone = 101;

// sqlite3_open_v2's flags.
inline constexpr int kOpenReadOnly = 0x00000001;
inline constexpr int kOpenReadWrite = 0x00000002;
inline constexpr int kOpenCreate = 0x00000004;
inline constexpr int kOpenUri = 0x00000040;
inline constexpr int kOpenNoMutex = 0x00008000;

// A function's text encoding and properties.
inline constexpr int kUtf8 = 1;
inline constexpr int kDeterministic = 0x000000800;
inline constexpr int kInnocuous = 0x000200000;

// The column type of NULL.
inline constexpr int kNull = 5;

// SQLite makes its own copy of bound text or bytes.
inline Destructor Transient() {
  return reinterpret_cast<Destructor>(static_cast<long long>(-1));
}

struct Functions {
  int (*open_v2)(const char*, sqlite3**, int, const char*) = nullptr;
  int (*close)(sqlite3*) = nullptr;
  const char* (*errmsg)(sqlite3*) = nullptr;
  const char* (*errstr)(int) = nullptr;
  int (*busy_timeout)(sqlite3*, int) = nullptr;
  int (*create_function_v2)(sqlite3*, const char*, int, int, void*, ScalarFunction, ScalarFunction,
                            FinalFunction, Destructor) = nullptr;
  void* (*aggregate_context)(sqlite3_context*, int) = nullptr;
  int (*value_type)(sqlite3_value*) = nullptr;
  Int64 (*value_int64)(sqlite3_value*) = nullptr;
  void (*result_int64)(sqlite3_context*, Int64) = nullptr;
  int (*exec)(sqlite3*, const char*, ExecCallback, void*, char**) = nullptr;
  void (*free)(void*) = nullptr;
  Int64 (*last_insert_rowid)(sqlite3*) = nullptr;
  int (*prepare_v2)(sqlite3*, const char*, int, sqlite3_stmt**, const char**) = nullptr;
  int (*finalize)(sqlite3_stmt*) = nullptr;
  int (*bind_parameter_index)(sqlite3_stmt*, const char*) = nullptr;
  int (*bind_int64)(sqlite3_stmt*, int, Int64) = nullptr;
  int (*bind_text)(sqlite3_stmt*, int, const char*, int, Destructor) = nullptr;
  int (*bind_blob)(sqlite3_stmt*, int, const void*, int, Destructor) = nullptr;
  int (*bind_null)(sqlite3_stmt*, int) = nullptr;
  int (*step)(sqlite3_stmt*) = nullptr;
  int (*reset)(sqlite3_stmt*) = nullptr;
  int (*clear_bindings)(sqlite3_stmt*) = nullptr;
  int (*column_type)(sqlite3_stmt*, int) = nullptr;
  Int64 (*column_int64)(sqlite3_stmt*, int) = nullptr;
  const void* (*column_blob)(sqlite3_stmt*, int) = nullptr;
  int (*column_bytes)(sqlite3_stmt*, int) = nullptr;
};

// SQLite's functions, or why this program has none (every function then null).
struct Library {
  Functions functions;
  std::optional<std::string> problem;  // e.g. "winsqlite3.dll was not found"
};

// Loaded on the first call, once for the program's life (a loaded SQLite is never unloaded).
const Library& LoadedSqlite();

}  // namespace station::records::sqlite
