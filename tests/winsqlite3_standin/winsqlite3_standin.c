/* A stand-in for Windows' winsqlite3.dll, for the tests under Wine only (never shipped): a Wine
 * builtin DLL whose exports hand each call to the host's SQLite. Windows programs call with the
 * Windows x64 convention and the host's SQLite takes the System V one, so every export is a small
 * function of that convention, and the aggregate's callbacks, which SQLite calls back into the
 * program, go through host-side trampolines. File names come as Windows paths and go to the host's
 * SQLite as the host's own. */
#include <sqlite3.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#define EXPORTED __attribute__((ms_abi))

typedef void(EXPORTED* WindowsScalar)(sqlite3_context*, int, sqlite3_value**);
typedef void(EXPORTED* WindowsFinal)(sqlite3_context*);
typedef void(EXPORTED* WindowsDestroy)(void*);
typedef int(EXPORTED* WindowsExecCallback)(void*, int, char**, char**);

/* SQLITE_STATIC and SQLITE_TRANSIENT pass through; a real destructor would need a trampoline,
 * and no caller of the stand-in gives one. */
static sqlite3_destructor_type HostDestructor(WindowsDestroy destroy) {
  if (destroy == (WindowsDestroy)SQLITE_STATIC || destroy == (WindowsDestroy)SQLITE_TRANSIENT) {
    return (sqlite3_destructor_type)destroy;
  }
  abort();
}

struct Aggregate {
  WindowsScalar function;
  WindowsScalar step;
  WindowsFinal final;
  WindowsDestroy destroy;
  void* app;
};

static void FunctionTrampoline(sqlite3_context* context, int count, sqlite3_value** values) {
  ((struct Aggregate*)sqlite3_user_data(context))->function(context, count, values);
}
static void StepTrampoline(sqlite3_context* context, int count, sqlite3_value** values) {
  ((struct Aggregate*)sqlite3_user_data(context))->step(context, count, values);
}
static void FinalTrampoline(sqlite3_context* context) {
  ((struct Aggregate*)sqlite3_user_data(context))->final(context);
}
static void DestroyTrampoline(void* data) {
  struct Aggregate* aggregate = data;
  if (aggregate->destroy != NULL) aggregate->destroy(aggregate->app);
  free(aggregate);
}

EXPORTED int standin_create_function_v2(sqlite3* db, const char* name, int count, int text,
                                        void* app, WindowsScalar function, WindowsScalar step,
                                        WindowsFinal final, WindowsDestroy destroy) {
  struct Aggregate* aggregate = malloc(sizeof *aggregate);
  if (aggregate == NULL) return SQLITE_NOMEM;
  aggregate->function = function;
  aggregate->step = step;
  aggregate->final = final;
  aggregate->destroy = destroy;
  aggregate->app = app;
  return sqlite3_create_function_v2(db, name, count, text, aggregate,
                                    function != NULL ? FunctionTrampoline : NULL,
                                    step != NULL ? StepTrampoline : NULL,
                                    final != NULL ? FinalTrampoline : NULL, DestroyTrampoline);
}

EXPORTED int standin_exec(sqlite3* db, const char* sql, WindowsExecCallback callback, void* data,
                          char** message) {
  if (callback != NULL) abort(); /* no caller of the stand-in reads rows through exec */
  return sqlite3_exec(db, sql, NULL, data, message);
}

EXPORTED int standin_bind_text(sqlite3_stmt* statement, int index, const char* text, int size,
                               WindowsDestroy destroy) {
  return sqlite3_bind_text(statement, index, text, size, HostDestructor(destroy));
}

EXPORTED int standin_bind_blob(sqlite3_stmt* statement, int index, const void* bytes, int size,
                               WindowsDestroy destroy) {
  return sqlite3_bind_blob(statement, index, bytes, size, HostDestructor(destroy));
}

/* The host's name of a file that the program names in UTF-8, in a "file:" URI when `uri` says so
 * (the query after the path kept as it is); NULL when it cannot be made. Freed with free(). */
static char* HostName(const char* name, int uri) {
  const char* path = name;
  if (uri && strncmp(name, "file:", 5) == 0) path = name + 5;
  const char* query = strchr(path, '?');
  const size_t pathBytes = query != NULL ? (size_t)(query - path) : strlen(path);
  if (pathBytes == 0 || strncmp(path, ":memory:", pathBytes) == 0) return strdup(name);
  WCHAR* wide = calloc(pathBytes + 1, sizeof(WCHAR));
  if (wide == NULL) return NULL;
  MultiByteToWideChar(CP_UTF8, 0, path, (int)pathBytes, wide, (int)pathBytes);
  char* host = wine_get_unix_file_name(wide);
  free(wide);
  if (host == NULL) return NULL;
  const size_t prefixBytes = (size_t)(path - name);
  const char* rest = query != NULL ? query : "";
  char* whole = malloc(prefixBytes + strlen(host) + strlen(rest) + 1);
  if (whole != NULL) {
    memcpy(whole, name, prefixBytes);
    strcpy(whole + prefixBytes, host);
    strcat(whole, rest);
  }
  HeapFree(GetProcessHeap(), 0, host);
  return whole;
}

EXPORTED int standin_open_v2(const char* name, sqlite3** db, int flags, const char* vfs) {
  char* host = HostName(name, (flags & SQLITE_OPEN_URI) != 0);
  if (host == NULL) {
    *db = NULL;
    return SQLITE_CANTOPEN;
  }
  const int code = sqlite3_open_v2(host, db, flags, vfs);
  free(host);
  return code;
}
EXPORTED int standin_open(const char* name, sqlite3** db) {
  return standin_open_v2(name, db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, NULL);
}
EXPORTED int standin_close(sqlite3* db) {
  return sqlite3_close(db);
}
EXPORTED const char* standin_errmsg(sqlite3* db) {
  return sqlite3_errmsg(db);
}
EXPORTED const char* standin_errstr(int code) {
  return sqlite3_errstr(code);
}
EXPORTED int standin_busy_timeout(sqlite3* db, int ms) {
  return sqlite3_busy_timeout(db, ms);
}
EXPORTED void* standin_aggregate_context(sqlite3_context* context, int size) {
  return sqlite3_aggregate_context(context, size);
}
EXPORTED int standin_value_type(sqlite3_value* value) {
  return sqlite3_value_type(value);
}
EXPORTED sqlite3_int64 standin_value_int64(sqlite3_value* value) {
  return sqlite3_value_int64(value);
}
EXPORTED void standin_result_int64(sqlite3_context* context, sqlite3_int64 value) {
  sqlite3_result_int64(context, value);
}
EXPORTED void standin_free(void* memory) {
  sqlite3_free(memory);
}
EXPORTED sqlite3_int64 standin_last_insert_rowid(sqlite3* db) {
  return sqlite3_last_insert_rowid(db);
}
EXPORTED int standin_prepare_v2(sqlite3* db, const char* sql, int size, sqlite3_stmt** statement,
                                const char** tail) {
  return sqlite3_prepare_v2(db, sql, size, statement, tail);
}
EXPORTED int standin_finalize(sqlite3_stmt* statement) {
  return sqlite3_finalize(statement);
}
EXPORTED int standin_bind_parameter_index(sqlite3_stmt* statement, const char* name) {
  return sqlite3_bind_parameter_index(statement, name);
}
EXPORTED int standin_bind_int64(sqlite3_stmt* statement, int index, sqlite3_int64 value) {
  return sqlite3_bind_int64(statement, index, value);
}
EXPORTED int standin_bind_null(sqlite3_stmt* statement, int index) {
  return sqlite3_bind_null(statement, index);
}
EXPORTED int standin_step(sqlite3_stmt* statement) {
  return sqlite3_step(statement);
}
EXPORTED int standin_reset(sqlite3_stmt* statement) {
  return sqlite3_reset(statement);
}
EXPORTED int standin_clear_bindings(sqlite3_stmt* statement) {
  return sqlite3_clear_bindings(statement);
}
EXPORTED int standin_column_count(sqlite3_stmt* statement) {
  return sqlite3_column_count(statement);
}
EXPORTED int standin_column_type(sqlite3_stmt* statement, int column) {
  return sqlite3_column_type(statement, column);
}
EXPORTED sqlite3_int64 standin_column_int64(sqlite3_stmt* statement, int column) {
  return sqlite3_column_int64(statement, column);
}
EXPORTED const void* standin_column_blob(sqlite3_stmt* statement, int column) {
  return sqlite3_column_blob(statement, column);
}
EXPORTED const unsigned char* standin_column_text(sqlite3_stmt* statement, int column) {
  return sqlite3_column_text(statement, column);
}
EXPORTED int standin_column_bytes(sqlite3_stmt* statement, int column) {
  return sqlite3_column_bytes(statement, column);
}
