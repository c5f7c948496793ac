// The records server's roles, on the tests' own PostgreSQL server: a station's login (a member of
// records_writer) forwards records and can change or read back none of them; a reader's login (a
// member of records_reader) reads them with every command of the tool and can add or change none;
// `init` gives exactly these rights, again and again, and only as the tables' owner.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "records/record_uuid.h"
#include "records/server/postgres_connection.h"
#include "records/server/postgres_record_store.h"
#include "records/server/postgres_schema.h"
#include "records_server.h"
#include "sample_records.h"
#include "test_folder.h"
#include "text/exit_status.h"
#include "tool_run.h"

namespace station::testing {
namespace {

using records::PostgresRecordStore;
using ::testing::HasSubstr;

// PostgreSQL's "insufficient privilege".
constexpr const char* kPermissionDenied = "42501";

class ServerRolesTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped()) return;
    const ToolRun init = Tool({"--server", database, "init"});  // as the superuser
    ASSERT_EQ(init.status, kExitDone) << init.err;
    station = Login("roles_station", records::kWriterRole);
    reader = Login("roles_reader", records::kReaderRole);
  }

  // The test database as a login of the test's own, a member of `role` alone. The socket trusts
  // its local users: the rights are what is tested here, not the password.
  std::string Login(const std::string& name, const char* role) {
    RecordsServer::Sql(server.Connection("postgres"),
                       "DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '" + name +
                           "') THEN CREATE ROLE " + name + " LOGIN IN ROLE " + role +
                           "; END IF; END $$");
    return database + " user=" + name;  // libpq takes the last of a key given twice
  }

  // The SQLSTATE of each statement run as `login`, one to a line ("" for a statement it may run).
  static std::string States(const std::string& login, const std::vector<std::string>& statements) {
    records::PostgresConnection connection;
    EXPECT_TRUE(connection.Open(login)) << connection.Error();
    std::string states;
    for (const std::string& sql : statements) {
      const bool ran = connection.Execute(sql);
      states += sql + ": " + (ran ? std::string() : connection.ErrorState()) + "\n";
    }
    return states;
  }

  static std::string Denied(const std::vector<std::string>& statements) {
    std::string states;
    for (const std::string& sql : statements) states += sql + ": " + kPermissionDenied + "\n";
    return states;
  }

  std::string station;  // a station's login
  std::string reader;   // the records tool's and the report's login
};

// What no station may do to the records: each refused by the server.
const std::vector<std::string> kNotForStations = {
    "DELETE FROM runs",
    "UPDATE runs SET overall = 'PASS'",
    "TRUNCATE runs CASCADE",
    "DELETE FROM stages",
    "UPDATE slow_dio SET stuck_low = 0",
    "DELETE FROM pane_lines",
    "SELECT host, overall FROM runs",
    "SELECT * FROM fast_dio",
    "DROP TABLE runs CASCADE",
    "ALTER TABLE runs DROP COLUMN host",
    "DELETE FROM records_schema",
};

TEST_F(ServerRolesTest, AStationsLoginForwardsRecordsAndCanNeitherChangeNorReadThem) {
  PostgresRecordStore store(station, {"line2-a"});
  std::vector<std::int64_t> ids;
  for (records::RunRecord record : {PassingRecord(), StuckLineRecord(), HeldLineRecord()}) {
    record.identity.uuid = records::NewUuid();
    const auto first = store.Save(record);
    ASSERT_TRUE(first.value) << first.error;
    // Sent again (a mark lost on the station): found by its UUID, kept once.
    const auto again = store.Save(record);
    ASSERT_TRUE(again.value) << again.error;
    EXPECT_TRUE(again.value->alreadyKept);
    EXPECT_EQ(again.value->id, first.value->id);
    ids.push_back(first.value->id);
  }
  EXPECT_EQ(States(station, kNotForStations), Denied(kNotForStations));

  // The station program itself, forwarding under this login.
  TempFolder folder;
  const std::string command = std::string(STATION_SIM_PROGRAM) + " --records '" +
                              (folder / "records.sqlite").string() + "' --records-server '" +
                              station + "' --station line2-b --headless --check-slow-dio " +
                              "--runs 2 >/dev/null 2>'" + (folder / "err.txt").string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream err(folder / "err.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(err), {}), "");

  EXPECT_EQ(
      RecordsServer::Sql(database,
                         "SELECT station || ' ' || count(*) FROM runs GROUP BY station ORDER BY 1"),
      "line2-a 3\nline2-b 2");
  EXPECT_EQ(RecordsServer::Sql(database, "SELECT count(DISTINCT run_id) FROM pane_lines"), "5");
  EXPECT_EQ(RecordsServer::Sql(database, "SELECT count(*) FROM slow_dio"), "10");
}

TEST_F(ServerRolesTest, AReadersLoginReadsWithEveryCommandAndCanAddNothing) {
  PostgresRecordStore owner(database, {"line2-a"});
  for (const records::RunRecord& record : {PassingRecord(), StuckLineRecord(), FastDioRecord()}) {
    ASSERT_TRUE(owner.Save(record).value);
  }
  TempFolder folder;
  const std::string page = (folder / "report.html").string();
  const std::string id = RecordsServer::Sql(database, "SELECT min(id) FROM runs");
  for (const std::vector<std::string>& command : {std::vector<std::string>{"list"},
                                                  {"show", id, "--detail"},
                                                  {"stats", "--by", "station"},
                                                  {"stats", "--by", "line"},
                                                  {"stats", "--by", "failure"},
                                                  {"export", "--format", "csv"},
                                                  {"export"},
                                                  {"report", "--html", page}}) {
    std::vector<std::string> args = {"--server", reader};
    args.insert(args.end(), command.begin(), command.end());
    const ToolRun run = Tool(args);
    EXPECT_EQ(run.status, kExitDone) << command[0] << ": " << run.err;
    EXPECT_EQ(run.err, "") << command[0];
  }
  EXPECT_THAT(Tool({"--server", reader, "list"}).out, HasSubstr("station line2-a"));

  const auto saved = PostgresRecordStore(reader).Save(PassingRecord("2026-12-17T08:00:00.000Z"));
  EXPECT_FALSE(saved.value);
  EXPECT_THAT(saved.error, HasSubstr("permission denied for table runs"));
  const std::vector<std::string> notForReaders = {
      "INSERT INTO records_schema VALUES (2)",
      "DELETE FROM runs",
      "UPDATE runs SET overall = 'PASS'",
      "TRUNCATE runs CASCADE",
      "DELETE FROM stages",
  };
  EXPECT_EQ(States(reader, notForReaders), Denied(notForReaders));
  EXPECT_EQ(RecordsServer::Sql(database, "SELECT count(*) FROM runs"), "3");
}

// Rights given by hand since are taken back by the next init; only the tables' owner may run it,
// and once the roles are there it needs no right to make roles.
TEST_F(ServerRolesTest, InitGivesTheRolesExactlyTheirRightsAndOnlyAsTheTablesOwner) {
  RecordsServer::Sql(database,
                     "GRANT DELETE, UPDATE, TRUNCATE ON runs, stages TO records_writer; "
                     "GRANT INSERT ON runs TO records_reader");
  const ToolRun again = Tool({"--server", database, "init"});
  EXPECT_EQ(again.status, kExitDone) << again.err;
  EXPECT_THAT(again.out, HasSubstr("the records tables are at schema version 3 already\n"));
  EXPECT_THAT(again.out, HasSubstr(": roles records_writer (stations: add records) and "
                                   "records_reader (the records tool, the report: read) have "
                                   "their rights\n"));
  EXPECT_EQ(States(station, kNotForStations), Denied(kNotForStations));
  const std::vector<std::string> insert = {"INSERT INTO records_schema VALUES (2)"};
  EXPECT_EQ(States(reader, insert), Denied(insert));

  const ToolRun byStation = Tool({"--server", station, "init"});
  EXPECT_EQ(byStation.status, kExitFileProblem);
  EXPECT_THAT(byStation.err,
              HasSubstr("the records tables belong to postgres, not to roles_station: run init as "
                        "their owner"));
  EXPECT_EQ(std::count(byStation.err.begin(), byStation.err.end(), '\n'), 1) << byStation.err;

  // A factory's records owner: it may make no roles, and needs to make none.
  const std::string tables[] = {"records_schema", "runs",     "stages",
                                "slow_dio",       "fast_dio", "pane_lines"};
  for (const std::string& table : tables) {
    RecordsServer::Sql(database, "ALTER TABLE " + table + " OWNER TO station_pw");
  }
  const ToolRun byOwner = Tool({"--server", database + " user=station_pw", "init"});
  EXPECT_EQ(byOwner.status, kExitDone) << byOwner.err;
  EXPECT_EQ(States(station, kNotForStations), Denied(kNotForStations));
  PostgresRecordStore store(station, {"line2-a"});
  const auto saved = store.Save(PassingRecord());
  EXPECT_TRUE(saved.value) << saved.error;
}

}  // namespace
}  // namespace station::testing
