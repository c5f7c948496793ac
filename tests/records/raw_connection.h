// A second connection to a records file, as another program (the tool, an engineer's sqlite3,
// another station) would hold it.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace station::testing {

class RawConnection {
 public:
  explicit RawConnection(const std::filesystem::path& file) {
    EXPECT_EQ(sqlite3_open(file.string().c_str(), &db_), SQLITE_OK);
  }
  ~RawConnection() { sqlite3_close(db_); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  int Execute(const std::string& sql) {
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  }
  // One column (the first by default) of each row, joined by newlines.
  std::string Text(const std::string& sql, int column = 0) {
    sqlite3_stmt* statement = nullptr;
    std::string text;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
      bool first = true;
      while (sqlite3_step(statement) == SQLITE_ROW) {
        const unsigned char* value = sqlite3_column_text(statement, column);
        // Appended in steps: GCC 12 at -O3 misreads a literal plus a temporary (-Wrestrict).
        if (!first) text += '\n';
        if (value != nullptr) text += reinterpret_cast<const char*>(value);
        first = false;
      }
    }
    sqlite3_finalize(statement);
    return text;
  }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace station::testing
