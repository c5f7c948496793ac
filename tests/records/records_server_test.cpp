// The records server's store and the records tool against it, on the tests' own PostgreSQL
// server: a record kept whole and once, every command printing what it prints for a local file,
// stats per station, init, a newer schema, and a wrong password that is never shown.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>
#include <vector>

#include "records/record_uuid.h"
#include "records/server/postgres_connection.h"
#include "records/server/postgres_record_store.h"
#include "records/sqlite/sqlite_record_store.h"
#include "records/tool/records_tool.h"
#include "records_server.h"
#include "sample_records.h"
#include "scoped_environment.h"
#include "test_folder.h"
#include "text/exit_status.h"
#include "tool_run.h"

namespace station::testing {
namespace {

using records::PostgresRecordStore;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// The samples, and a run whose board under test did not answer and whose reader locked up.
std::vector<records::RunRecord> Samples() {
  records::RunRecord lockedUp = PassingRecord("2026-12-16T11:00:00.000Z");
  lockedUp.identity.host = "bench-7";
  lockedUp.identity.scenario.reset();
  lockedUp.outcome.verdict = RunVerdict::Fail;
  lockedUp.outcome.ending = RunEnding::LockUp;
  lockedUp.outcome.uut.productId.reset();
  lockedUp.outcome.lockUp = {LockedThreads::Reader, 0, "REFERENCE"};
  lockedUp.outcome.stages = {{"Basic Config", StageVerdict::Pass}};
  return {PassingRecord(), StuckLineRecord(), FastDioRecord(), lockedUp, HeldLineRecord()};
}

TEST(ShownServer, NeverHoldsThePassword) {
  for (const std::string connection :
       {"postgresql://station:S3cret-x@db.example:5433/records",
        "host=db.example port=5433 dbname=records user=station password=S3cret-x",
        "postgresql://station:S3cret%2Dx@db.example/records"}) {
    const std::string shown = records::ShownServer(connection);
    EXPECT_THAT(shown, Not(HasSubstr("S3cret"))) << connection;
    EXPECT_THAT(shown, HasSubstr("host=db.example")) << connection;
    EXPECT_THAT(shown, HasSubstr("dbname=records")) << connection;
  }
  EXPECT_EQ(records::ShownServer("host=db.example password='S3cret-x"),
            "(a connection string libpq cannot read)");
}

TEST(ShownServer, ShowsControlCharactersEscaped) {
  const std::string shown =
      records::ShownServer("host=db.example dbname='rec\nords: FAIL\x1B[2J' user=station");
  EXPECT_EQ(shown, "host=db.example dbname=rec\\nords: FAIL\\x1B[2J user=station");
}

// A connection string that libpq cannot read is refused at the start, in one line, by each
// program that takes one; no password of it is shown.
TEST(UnreadableServer, IsRefusedAtTheStartInOneLine) {
  TempFolder folder;
  const std::string unreadable = "host=db password='S3cret-x";
  std::filesystem::create_directories(folder / "Velmar");
  std::ofstream(folder / "Velmar" / "fast-production-test.conf")
      << "[records]\nserver=" << unreadable << "\n";
  const std::string err = (folder / "err.txt").string();
  const std::string status = (folder / "status.txt").string();
  const std::vector<std::pair<std::string, std::string>> programs = {
      {std::string(STATION_SIM_PROGRAM) + " --headless --runs 1 --records-server \"" + unreadable +
           "\"",
       "fast-production-test-sim: --records-server: not a connection string or URI that libpq "
       "can read\n"},
      {"XDG_CONFIG_HOME='" + folder.path().string() + "' XDG_DATA_HOME='" + folder.path().string() +
           "' " + std::string(STATION_PRODUCTION_PROGRAM) + " --headless --runs 1",
       "fast-production-test: the records/server setting: not a connection string or URI that "
       "libpq can read\n"},
  };
  for (const auto& [command, line] : programs) {
    const std::string run = command + " >/dev/null 2>'" + err + "'; echo $? >'" + status + "'";
    ASSERT_EQ(std::system(run.c_str()), 0) << run;
    std::ifstream said(err);
    std::ifstream exited(status);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(said), {}), line) << command;
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(exited), {}), "64\n") << command;
  }
  const ToolRun tool = Tool({"--server", unreadable, "list"});
  EXPECT_EQ(tool.status, kExitUsage);
  EXPECT_EQ(tool.err,
            "fast-production-test-records: --server: not a connection string or URI that libpq "
            "can read (see --help)\n");
}

TEST_F(ServerStoreTest, KeepsEachRecordWholeAndOnce) {
  PostgresRecordStore store(database, {"line2-a"});
  for (records::RunRecord record : Samples()) {
    record.identity.uuid = records::NewUuid();
    const auto first = store.Save(record);
    ASSERT_TRUE(first.value) << first.error;
    EXPECT_FALSE(first.value->alreadyKept);
    const auto again = store.Save(record);
    ASSERT_TRUE(again.value) << again.error;
    EXPECT_TRUE(again.value->alreadyKept);
    EXPECT_EQ(again.value->id, first.value->id);
    auto read = store.Get(first.value->id);
    ASSERT_TRUE(read.value) << read.error;
    record.identity.id = first.value->id;
    record.identity.station = "line2-a";
    EXPECT_EQ(*read.value, record);
  }
  EXPECT_EQ(RecordsServer::Sql(database, "SELECT count(*) FROM runs"), "5");
  EXPECT_EQ(RecordsServer::Sql(database, "SELECT DISTINCT station FROM runs"), "line2-a");
}

// Each stretch from `start` to the first of `ends` after it (`ends` itself kept unless
// `dropEnd`), replaced by `with`. Written by hand: GCC 12 under AddressSanitizer warns inside
// std::regex.
std::string ReplaceEach(const std::string& text, const std::string& start, const std::string& ends,
                        const std::string& with, bool dropEnd) {
  std::string out;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text.find(start, from);
    if (at == std::string::npos) break;
    std::size_t end = text.find_first_of(ends, at + start.size());
    if (end == std::string::npos) end = text.size();
    if (dropEnd && end < text.size()) ++end;
    out.append(text, from, at - from);
    out += with;
    from = end;
  }
  out.append(text, from, std::string::npos);
  return out;
}

// A CSV row (one that begins with a record's number) with its seventh field, the station, empty.
std::string WithSeventhFieldEmpty(const std::string& line) {
  const std::size_t firstComma = line.find(',');
  if (firstComma == 0 || firstComma == std::string::npos ||
      line.find_first_not_of("0123456789") != firstComma) {
    return line;
  }
  std::size_t comma = firstComma;
  for (int field = 2; field <= 6 && comma != std::string::npos; ++field) {
    comma = line.find(',', comma + 1);
  }
  if (comma == std::string::npos) return line;
  const std::size_t next = line.find(',', comma + 1);
  if (next == std::string::npos) return line;
  return line.substr(0, comma + 1) + line.substr(next);
}

// The server's output without the station's name, which a local file's records do not carry:
// in a listing, a record, a JSON line or a CSV row.
std::string WithoutStation(const std::string& out) {
  std::string text = ReplaceEach(out, "  station ", " \n", "", false);
  text = ReplaceEach(text, "Station: ", "\n", "", true);
  text = ReplaceEach(text, "\"station\":\"", "\"", "\"station\":null", true);
  std::string rows;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    end = end == std::string::npos ? text.size() : end + 1;
    rows += WithSeventhFieldEmpty(text.substr(from, end - from));
    from = end;
  }
  return rows;
}

// The same records in a local file and on the server: each command prints the same, but for the
// station's name.
class ServerToolTest : public ServerStoreTest,
                       public ::testing::WithParamInterface<std::vector<std::string>> {
 protected:
  void SetUp() override {
    ServerStoreTest::SetUp();
    if (IsSkipped()) return;
    records::SqliteRecordStore local(file, records::OpenMode::ReadWrite);
    PostgresRecordStore server(database);
    for (records::RunRecord record : Samples()) {
      record.identity.uuid = records::NewUuid();
      ASSERT_TRUE(local.Save(record).value);
      const auto saved = server.Save(record);
      ASSERT_TRUE(saved.value) << saved.error;
    }
  }

  TempFolder folder;
  std::filesystem::path file = folder / "records.sqlite";
};

TEST_P(ServerToolTest, PrintsWhatTheLocalFileGives) {
  std::vector<std::string> onFile = {"--db", file.string()};
  std::vector<std::string> onServer = {"--server", database};
  onFile.insert(onFile.end(), GetParam().begin(), GetParam().end());
  onServer.insert(onServer.end(), GetParam().begin(), GetParam().end());
  const ToolRun local = Tool(onFile);
  const ToolRun server = Tool(onServer);
  ASSERT_EQ(local.status, kExitDone) << local.err;
  EXPECT_EQ(server.status, kExitDone) << server.err;
  EXPECT_EQ(WithoutStation(server.out), local.out);
  EXPECT_EQ(server.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    EveryCommand, ServerToolTest,
    ::testing::Values(
        std::vector<std::string>{"list"}, std::vector<std::string>{"list", "--limit", "2"},
        std::vector<std::string>{"list", "--since", "2026-12-16"},
        std::vector<std::string>{"list", "--until", "2026-12-15T09:30:00Z"},
        std::vector<std::string>{"list", "--verdict", "FAIL"},
        std::vector<std::string>{"list", "--host", "bench-7"},
        std::vector<std::string>{"list", "--product", "unknown"},
        std::vector<std::string>{"list", "--product", "0x6A40"},
        std::vector<std::string>{"show", "2"}, std::vector<std::string>{"show", "4", "--detail"},
        std::vector<std::string>{"show", "5"}, std::vector<std::string>{"stats"},
        std::vector<std::string>{"stats", "--verdict", "PASS"},
        std::vector<std::string>{"stats", "--by", "day"},
        std::vector<std::string>{"stats", "--by", "host"},
        std::vector<std::string>{"stats", "--by", "product"},
        std::vector<std::string>{"stats", "--by", "stage"},
        std::vector<std::string>{"stats", "--by", "stage", "--since", "2026-12-16"},
        std::vector<std::string>{"stats", "--by", "line"},
        std::vector<std::string>{"stats", "--by", "line", "--host", "bench-3"},
        std::vector<std::string>{"stats", "--by", "failure"}, std::vector<std::string>{"export"},
        std::vector<std::string>{"export", "--format", "csv", "--verdict", "FAIL"}));

TEST_F(ServerStoreTest, StatsByStationGroupsTheStationsRecords) {
  for (const char* station : {"line2-a", "line2-b", "line2-a"}) {
    PostgresRecordStore store(database, {station});
    ASSERT_TRUE(
        store.Save(station == std::string("line2-b") ? StuckLineRecord() : PassingRecord()).value);
  }
  const ToolRun run = Tool({"--server", database, "stats", "--by", "station"});
  EXPECT_EQ(run.status, kExitDone) << run.err;
  EXPECT_EQ(run.out,
            "Station     Runs    Passes  Fails   Yield\n"
            "line2-a     2       2       0       100.0%\n"
            "line2-b     1       0       1       0.0%\n");
}

TEST_F(ServerTest, InitMakesTheTablesOnceAndTheToolAsksForIt) {
  const ToolRun before = Tool({"--server", database, "list"});
  EXPECT_EQ(before.status, kExitFileProblem);
  EXPECT_THAT(before.err, HasSubstr("no records tables yet (make them with "
                                    "fast-production-test-records --server URI init)"));
  const ToolRun first = Tool({"--server", database, "init"});
  EXPECT_EQ(first.status, kExitDone) << first.err;
  EXPECT_THAT(first.out, HasSubstr(": records tables made (schema version 3)\n"));
  const ToolRun second = Tool({"--server", database, "init"});
  EXPECT_EQ(second.status, kExitDone) << second.err;
  EXPECT_THAT(second.out, HasSubstr("the records tables are at schema version 3 already\n"));
  EXPECT_EQ(Tool({"--server", database, "list"}).status, kExitDone);
}

TEST_F(ServerStoreTest, ANewerSchemaIsNeitherReadNorWritten) {
  RecordsServer::Sql(database, "UPDATE records_schema SET version = 4");
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"list"}, std::vector<std::string>{"init"}}) {
    std::vector<std::string> args = {"--server", database};
    args.insert(args.end(), command.begin(), command.end());
    const ToolRun run = Tool(args);
    EXPECT_EQ(run.status, kExitFileProblem) << command[0];
    EXPECT_THAT(run.err, HasSubstr("newer schema (version 4; this program knows up to version 3)"));
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  const auto saved = PostgresRecordStore(database).Save(PassingRecord());
  EXPECT_EQ(saved.problem, records::StoreProblem::Newer);
  EXPECT_EQ(RecordsServer::Sql(database, "SELECT count(*) FROM runs"), "0");
}

// Version 1 tables, as the first records server had them: the tool asks for init, which adds the
// held lines; the passes saved before read as not checked.
TEST_F(ServerStoreTest, InitBringsVersion1TablesUpAndTheirPassesReadAsNotChecked) {
  PostgresRecordStore store(database);
  const auto before = store.Save(StuckLineRecord());
  ASSERT_TRUE(before.value) << before.error;
  RecordsServer::Sql(database,
                     "ALTER TABLE slow_dio DROP COLUMN held_low, DROP COLUMN held_high; "
                     "ALTER TABLE runs DROP COLUMN serial, DROP COLUMN operator_name, "
                     "DROP COLUMN production_plan, DROP COLUMN retest; "
                     "UPDATE records_schema SET version = 1");
  const ToolRun list = Tool({"--server", database, "list"});
  EXPECT_EQ(list.status, kExitFileProblem);
  EXPECT_THAT(list.err, HasSubstr("older schema (version 1; bring them to version 3"));

  const ToolRun init = Tool({"--server", database, "init"});
  EXPECT_EQ(init.status, kExitDone) << init.err;
  EXPECT_THAT(init.out, HasSubstr(": records tables brought up to schema version 3\n"));
  PostgresRecordStore after(database);
  const auto old = after.Get(before.value->id);
  ASSERT_TRUE(old.value) << old.error;
  ASSERT_EQ(old.value->outcome.slowDio.size(), 2u);
  EXPECT_EQ(old.value->outcome.slowDio[0].held, std::nullopt);
  const auto held = after.Save(HeldLineRecord());
  ASSERT_TRUE(held.value) << held.error;
  EXPECT_EQ(after.Get(held.value->id).value.value().outcome.slowDio,
            HeldLineRecord().outcome.slowDio);
  const records::LinesFigures lines = after.ByLine({}).value.value();
  EXPECT_EQ(lines[20].held, 1);
  EXPECT_EQ(lines[28].held, 1);
  EXPECT_EQ(lines[5].stuckLow, 1);
}

TEST_F(ServerStoreTest, AWrongPasswordIsOneLineThatNeverShowsIt) {
  const std::string dbname = RecordsServer::Sql(database, "SELECT current_database()");
  const ToolRun run =
      Tool({"--server", server.PasswordConnection(dbname, "Wrong-Secret-77"), "list"});
  EXPECT_EQ(run.status, kExitFileProblem);
  EXPECT_THAT(run.err, StartsWith("fast-production-test-records: records server host=127.0.0.1"));
  EXPECT_THAT(run.err, HasSubstr("password authentication failed"));
  EXPECT_THAT(run.err, Not(HasSubstr("Wrong-Secret-77")));
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  // The right one reads the records, and is not shown either.
  const ToolRun right =
      Tool({"--server", server.PasswordConnection(dbname, kServerPassword), "stats"});
  EXPECT_EQ(right.status, kExitDone) << right.err;
}

// A file of libpq's password file form, readable by its user alone (libpq ignores one that others
// can read).
std::filesystem::path PasswordFile(const TempFolder& folder, const std::string& user,
                                   const std::string& password) {
  const auto file = folder / "pgpass";
  std::ofstream(file) << "127.0.0.1:*:*:" << user << ':' << password << '\n';
  std::filesystem::permissions(
      file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  return file;
}

std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// No password on a command line (where `ps` shows it): libpq's password file, named by PGPASSFILE
// (or ~/.pgpass), gives it to the tool and to the station program alike.
TEST_F(ServerStoreTest, APasswordFileGivesThePasswordThatNoCommandLineHolds) {
  const std::string dbname = RecordsServer::Sql(database, "SELECT current_database()");
  const std::string login = server.LoginConnection("station_pw", dbname);
  TempFolder folder;
  const auto pgpass = PasswordFile(folder, "station_pw", kServerPassword);
  {
    const test_support::ScopedEnvironment without("PGPASSFILE", (folder / "none").string());
    const ToolRun refused = Tool({"--server", login, "stats"});
    EXPECT_EQ(refused.status, kExitFileProblem);
    EXPECT_THAT(refused.err, HasSubstr("no password supplied"));
  }
  const test_support::ScopedEnvironment with("PGPASSFILE", pgpass.string());
  const ToolRun stats = Tool({"--server", login, "stats"});
  EXPECT_EQ(stats.status, kExitDone) << stats.err;

  const std::string command =
      "PGPASSFILE='" + pgpass.string() + "' " + STATION_SIM_PROGRAM + " --records '" +
      (folder / "records.sqlite").string() + "' --records-server '" + login +
      "' --station line3-c --headless --check-dio-config --runs 2 >/dev/null 2>'" +
      (folder / "err.txt").string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_EQ(FileText(folder / "err.txt"), "");
  EXPECT_EQ(RecordsServer::Sql(database, "SELECT count(*) FROM runs WHERE station = 'line3-c'"),
            "2");
}

// The production program's records/password setting: used with records/server where only its
// user can read the settings file, refused at the start where others can; never shown.
TEST_F(ServerStoreTest, ThePasswordSettingIsUsedOnlyFromAFileNoOtherUserCanRead) {
  const std::string dbname = RecordsServer::Sql(database, "SELECT current_database()");
  TempFolder folder;
  const auto settings = folder / "Velmar" / "fast-production-test.conf";
  std::filesystem::create_directories(settings.parent_path());
  std::ofstream(settings) << "[records]\nserver=" << server.LoginConnection("station_pw", dbname)
                          << "\npassword=" << kServerPassword << "\nstation=line4-c\n";
  const std::string command =
      "XDG_CONFIG_HOME='" + folder.path().string() + "' XDG_DATA_HOME='" + folder.path().string() +
      "' PGPASSFILE='" + (folder / "none").string() + "' " + STATION_PRODUCTION_BESIDE +
      " --headless --single 0 >/dev/null 2>'" + (folder / "err.txt").string() + "'; echo $? >'" +
      (folder / "status.txt").string() + "'";
  using std::filesystem::perms;
  std::filesystem::permissions(
      settings, perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_EQ(FileText(folder / "status.txt"), "64\n");
  EXPECT_EQ(FileText(folder / "err.txt"),
            "fast-production-test: the records/password setting is not used: " + settings.string() +
                " can be read or written by other users (chmod 600 it)\n");

  std::filesystem::permissions(settings, perms::owner_read | perms::owner_write);
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_EQ(FileText(folder / "status.txt"), "0\n");
  EXPECT_EQ(FileText(folder / "err.txt"), "");
  EXPECT_EQ(
      RecordsServer::Sql(database, "SELECT station || ' ' || count(*) FROM runs GROUP BY station"),
      "line4-c 1");
}

// A password kept apart is added to either form of connection string, quoted as libpq reads it;
// a string with its own password keeps it.
TEST_F(ServerStoreTest, APasswordKeptApartJoinsEitherFormOfConnectionString) {
  const std::string dbname = RecordsServer::Sql(database, "SELECT current_database()");
  const std::string odd = "it's a \\ and a space";
  RecordsServer::Sql(server.Connection("postgres"),
                     "DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = "
                     "'station_odd') THEN CREATE ROLE station_odd LOGIN PASSWORD 'it''s a \\ and a "
                     "space'; END IF; END $$");
  const std::string uri = server.LoginConnection("station_odd", dbname);
  // The URI, and the same as keyword=value pairs (an empty password is none).
  for (const std::string& connection : {uri, records::WithPassword(uri, "")}) {
    const std::string with = records::WithPassword(connection, odd);
    records::PostgresConnection opened;
    EXPECT_TRUE(opened.Open(with)) << records::ShownServer(with) << ": " << opened.Error();
    EXPECT_THAT(records::ShownServer(with), Not(HasSubstr("it's a")));
  }
  const std::string own = server.PasswordConnection(dbname, "Wrong-Secret-77");
  EXPECT_EQ(records::WithPassword(own, kServerPassword), own);
}

// The station program end to end: its records are on the server before it exits.
TEST_F(ServerStoreTest, AHeadlessRunsRecordsReachTheServerBeforeTheProgramEnds) {
  TempFolder folder;
  const std::string command = std::string(STATION_SIM_PROGRAM) + " --records '" +
                              (folder / "records.sqlite").string() + "' --records-server '" +
                              database + "' --station line3-b --headless --check-dio-config " +
                              "--runs 3 >/dev/null 2>'" + (folder / "err.txt").string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_EQ(
      RecordsServer::Sql(database, "SELECT station || ' ' || count(*) FROM runs GROUP BY station"),
      "line3-b 3");
  std::ifstream err(folder / "err.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(err), {}), "");
}

}  // namespace
}  // namespace station::testing
