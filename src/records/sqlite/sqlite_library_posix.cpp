// Away from Windows the programs link SQLite (Debian's libsqlite3): the table is its functions.
#include <sqlite3.h>

#include "records/sqlite/sqlite_functions.h"

namespace station::records::sqlite {

const Library& LoadedSqlite() {
  // Built on the first call, and only once even if several threads arrive together. The named
  // fields must keep the order in which Functions declares them. A field left out would compile
  // and stay null, to fail only when called, so a function added to the table needs its line here
  // as well as in the Windows loader.
  static const Library library{Functions{
                                   .open_v2 = sqlite3_open_v2,
                                   .close = sqlite3_close,
                                   .errmsg = sqlite3_errmsg,
                                   .errstr = sqlite3_errstr,
                                   .busy_timeout = sqlite3_busy_timeout,
                                   .create_function_v2 = sqlite3_create_function_v2,
                                   .aggregate_context = sqlite3_aggregate_context,
                                   .value_type = sqlite3_value_type,
                                   .value_int64 = sqlite3_value_int64,
                                   .result_int64 = sqlite3_result_int64,
                                   .exec = sqlite3_exec,
                                   .free = sqlite3_free,
                                   .last_insert_rowid = sqlite3_last_insert_rowid,
                                   .prepare_v2 = sqlite3_prepare_v2,
                                   .finalize = sqlite3_finalize,
                                   .bind_parameter_index = sqlite3_bind_parameter_index,
                                   .bind_int64 = sqlite3_bind_int64,
                                   .bind_text = sqlite3_bind_text,
                                   .bind_blob = sqlite3_bind_blob,
                                   .bind_null = sqlite3_bind_null,
                                   .step = sqlite3_step,
                                   .reset = sqlite3_reset,
                                   .clear_bindings = sqlite3_clear_bindings,
                                   .column_type = sqlite3_column_type,
                                   .column_int64 = sqlite3_column_int64,
                                   .column_blob = sqlite3_column_blob,
                                   .column_bytes = sqlite3_column_bytes,
                               },
                               std::nullopt};
  // The reference stays valid for the rest of the program, so callers may keep it.
  return library;
}

}  // namespace station::records::sqlite
