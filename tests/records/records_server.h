// The tests' own PostgreSQL server, started by the CTest fixture (postgres_server.sh): a fresh
// database per test, the server stopped and started again when a test asks, and SQL from another
// connection, as an engineer's psql would send it. Tests skip, saying why, only where the
// server's programs are not installed.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "records/server/postgres_connection.h"
#include "text/exit_status.h"
#include "tool_run.h"

namespace station::testing {

inline constexpr const char* kServerPassword = "Pa55-word-of-the-tests";

class RecordsServer {
 public:
  // The fixture's server.
  RecordsServer() {
    const char* dir = std::getenv("STATION_RECORDS_SERVER_DIR");
    if (dir == nullptr) {
      why_ = "not started by the test fixture (run the test through ctest)";
      return;
    }
    Read(dir);
  }

  // A server started in `dir` by postgres_server.sh.
  explicit RecordsServer(const std::string& dir) { Read(dir); }

  // The script that starts and stops these servers, found through the fixture's server.
  const std::string& Script() const { return script_; }

 private:
  void Read(const std::string& dir) {
    dir_ = dir;
    std::ifstream in(dir_ + "/server.env");
    for (std::string line; std::getline(in, line);) {
      const auto eq = line.find('=');
      if (eq != std::string::npos) values_[line.substr(0, eq)] = line.substr(eq + 1);
    }
    if (values_.count("SOCKET") == 0) {
      why_ = "the PostgreSQL server programs (initdb, pg_ctl) are not installed";
      return;
    }
    script_ = values_.at("SCRIPT");
  }

 public:
  // Why there is no server; empty when there is one.
  const std::string& Unavailable() const { return why_; }

  // A database of the test's own, empty, as the trusted superuser on the socket.
  std::string FreshDatabase() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "t_";
    for (const char ch : std::string(test->name())) {
      name +=
          std::isalnum(static_cast<unsigned char>(ch)) ? static_cast<char>(std::tolower(ch)) : '_';
    }
    name.resize(std::min<std::size_t>(name.size(), 60));
    Sql(Connection("postgres"), "DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
    Sql(Connection("postgres"), "CREATE DATABASE " + name);
    Sql(Connection("postgres"), "GRANT ALL ON DATABASE " + name + " TO station_pw");
    Sql(Connection(name),
        "GRANT ALL ON SCHEMA public TO station_pw; ALTER DEFAULT PRIVILEGES IN SCHEMA public "
        "GRANT ALL ON TABLES TO station_pw; ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT ALL "
        "ON SEQUENCES TO station_pw");
    return Connection(name);
  }

  // As the superuser, through the socket.
  std::string Connection(const std::string& database) const {
    return "host=" + values_.at("SOCKET") + " port=" + values_.at("PORT") +
           " user=postgres dbname=" + database;
  }
  // As the user who gives a password, through 127.0.0.1.
  std::string PasswordConnection(const std::string& database, const std::string& password) const {
    return "postgresql://station_pw:" + password + "@127.0.0.1:" + values_.at("PORT") + "/" +
           database;
  }

  // As `user` through 127.0.0.1, with no password in the string: libpq finds one elsewhere (its
  // password file), or asks the server without one.
  std::string LoginConnection(const std::string& user, const std::string& database) const {
    return "postgresql://" + user + "@127.0.0.1:" + values_.at("PORT") + "/" + database;
  }

  // The server goes away, and comes back (its data kept).
  void Halt() { Run("halt"); }
  void Resume() { Run("resume"); }
  // Its processes stopped (SIGSTOP), as a hung server's; and let go on.
  void Pause() { Run("pause"); }
  void Unpause() { Run("unpause"); }

  // Runs `sql` on a connection of its own; the first column of each row, joined by newlines.
  static std::string Sql(const std::string& connection, const std::string& sql) {
    records::PostgresConnection db;
    EXPECT_TRUE(db.Open(connection)) << db.Error();
    const auto rows = db.Query(sql);
    EXPECT_TRUE(rows) << sql << ": " << db.Error();
    std::string text;
    for (int i = 0; rows && i < rows->Count(); ++i) {
      if (i != 0) text += '\n';
      text += rows->Text(i, 0);
    }
    return text;
  }

 private:
  void Run(const char* command) {
    const std::string line = script_ + " " + command + " '" + dir_ + "'";
    ASSERT_EQ(std::system(line.c_str()), 0) << line;
  }

  std::string why_;
  std::string dir_;
  std::string script_;
  std::map<std::string, std::string> values_;
};

// A test of the server: skipped, saying why, where there is none.
class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server.Unavailable().empty())
      GTEST_SKIP() << "no records server: " << server.Unavailable();
    database = server.FreshDatabase();
  }

  RecordsServer server;
  std::string database;  // the connection string of the test's own database
};

// With the records tables made by the tool's init.
class ServerStoreTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped()) return;
    const ToolRun init = Tool({"--server", database, "init"});
    ASSERT_EQ(init.status, kExitDone) << init.err;
  }
};

}  // namespace station::testing
