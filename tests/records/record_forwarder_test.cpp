// Forwarding a station's records to the tests' own PostgreSQL server: sent once each, a backlog
// sent when the server comes back, a server that goes away in the middle of a stream or drops
// the connection in the middle of a transaction, a wrong password and a newer schema: one line
// when forwarding stops working and one when it works again, never the password. The retry waits
// run on a clock the test moves.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "forwarder_fixture.h"
#include "raw_connection.h"
#include "records_server.h"

namespace station::testing {
namespace {

using records::Forwarding;
using records::RecordForwarder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::SizeIs;
using ::testing::StartsWith;
using namespace std::chrono_literals;

TEST_F(ForwarderTest, SendsEverySavedRecordOnceAndMarksIt) {
  SaveLocally(3);
  auto forwarder = Forwarder(database);
  EXPECT_EQ(forwarder->WaitUntilIdle(), Forwarding::Working);
  SaveLocally(2);
  forwarder->RecordSaved();
  EXPECT_EQ(forwarder->WaitUntilIdle(), Forwarding::Working);
  EXPECT_EQ(OnServer("SELECT count(*) FROM runs"), "5");
  EXPECT_EQ(OnServer("SELECT DISTINCT station FROM runs"), "line2-a");
  EXPECT_EQ(Forwarded(), "5");
  ExpectServerHoldsTheLocalRecords();
  EXPECT_THAT(lines.Lines(), ::testing::IsEmpty());
}

TEST_F(ForwarderTest, ARecordSentTwiceIsKeptOnce) {
  SaveLocally(3);
  Forwarder(database)->WaitUntilIdle();
  // The marks lost (as a crash between the server's commit and the mark would lose one).
  ASSERT_EQ(RawConnection(file).Execute("DELETE FROM forwarded"), 0);
  auto again = Forwarder(database);
  EXPECT_EQ(again->WaitUntilIdle(), Forwarding::Working);
  EXPECT_EQ(OnServer("SELECT count(*) FROM runs"), "3");
  EXPECT_EQ(OnServer("SELECT count(*) FROM stages"), OnServer("SELECT 5 + 4 + 5"));
  EXPECT_EQ(Forwarded(), "3");
}

TEST_F(ForwarderTest, AServerDownAtTheStartGetsTheBacklogWhenItIsUp) {
  server.Halt();
  SaveLocally(4);
  auto forwarder = Forwarder(database);
  EXPECT_EQ(forwarder->WaitUntilIdle(), Forwarding::Failing);
  ASSERT_THAT(lines.Lines(),
              ElementsAre(StartsWith("Run records not forwarded: records server host=")));
  // Saves while the server is away add no lines, and do not cut the wait short.
  SaveLocally(1);
  forwarder->RecordSaved();
  clock.Advance(999ms);
  forwarder->ClockMoved();
  EXPECT_EQ(forwarder->WaitUntilIdle(), Forwarding::Failing);
  clock.Advance(1ms);
  forwarder->ClockMoved();
  EXPECT_EQ(forwarder->WaitUntilIdle(), Forwarding::Failing);
  EXPECT_THAT(lines.Lines(), SizeIs(1));

  server.Resume();
  clock.Advance(1s);  // not yet: the second wait is two seconds
  forwarder->ClockMoved();
  EXPECT_EQ(forwarder->WaitUntilIdle(), Forwarding::Failing);
  clock.Advance(1s);
  forwarder->ClockMoved();
  EXPECT_EQ(forwarder->WaitUntilIdle(), Forwarding::Working);
  EXPECT_THAT(lines.Lines(),
              ElementsAre(StartsWith("Run records not forwarded: "),
                          StartsWith("Run records are forwarded again to records server host=")));
  EXPECT_EQ(OnServer("SELECT count(*) FROM runs"), "5");
  ExpectServerHoldsTheLocalRecords();
}

TEST_F(ForwarderTest, AServerStoppedAndStartedInAStreamOfRunsLosesNothing) {
  auto forwarder = Forwarder(database);
  for (int round = 0; round < 3; ++round) {
    SaveLocally(3);
    forwarder->RecordSaved();
    EXPECT_EQ(forwarder->WaitUntilIdle(), Forwarding::Working);
    server.Halt();
    SaveLocally(2);
    forwarder->RecordSaved();
    EXPECT_EQ(forwarder->WaitUntilIdle(), Forwarding::Failing);
    server.Resume();
    clock.Advance(records::RetryWait(1));
    forwarder->ClockMoved();
  }
  EXPECT_EQ(forwarder->WaitUntilIdle(), Forwarding::Working);
  EXPECT_EQ(OnServer("SELECT count(*) FROM runs"), "15");
  EXPECT_EQ(Forwarded(), "15");
  ExpectServerHoldsTheLocalRecords();
  const auto said = lines.Lines();
  EXPECT_EQ(said.size(), 6u) << "one line as it stops and one as it works again, per outage";
}

TEST_F(ForwarderTest, AConnectionDroppedInTheMiddleOfATransactionSendsTheRecordWholeLater) {
  // The server holds the record's transaction on its stage rows until the test ends it.
  OnServer(
      "CREATE FUNCTION hold() RETURNS trigger LANGUAGE plpgsql AS "
      "$$BEGIN PERFORM pg_sleep(60); RETURN NEW; END$$;"
      "CREATE TRIGGER held BEFORE INSERT ON stages FOR EACH STATEMENT EXECUTE FUNCTION hold()");
  SaveLocally(1);
  auto forwarder = Forwarder(database);
  const std::string dbname = OnServer("SELECT current_database()");
  const std::string held =
      "SELECT pid FROM pg_stat_activity WHERE datname = '" + dbname +
      "' AND application_name = 'fast-production-test' AND wait_event = 'PgSleep'";
  std::string pid;
  while ((pid = RecordsServer::Sql(server.Connection("postgres"), held)).empty()) {
    std::this_thread::sleep_for(10ms);  // until the forwarder is inside its transaction
  }
  EXPECT_EQ(
      RecordsServer::Sql(server.Connection("postgres"), "SELECT pg_terminate_backend(" + pid + ")"),
      "t");
  EXPECT_EQ(forwarder->WaitUntilIdle(), Forwarding::Failing);
  EXPECT_EQ(OnServer("SELECT count(*) FROM runs"), "0") << "nothing of the record is kept";
  EXPECT_EQ(Forwarded(), "0");
  // Once the transaction is gone: no retry starts before the test moves the clock.
  OnServer("DROP TRIGGER held ON stages");
  clock.Advance(records::RetryWait(1));
  forwarder->ClockMoved();
  EXPECT_EQ(forwarder->WaitUntilIdle(), Forwarding::Working);
  ExpectServerHoldsTheLocalRecords();
  EXPECT_THAT(lines.Lines(),
              ElementsAre(HasSubstr("terminat"), StartsWith("Run records are forwarded again")));
}

TEST_F(ForwarderTest, AWrongPasswordIsOneLineWithoutIt) {
  SaveLocally(2);
  const std::string dbname = OnServer("SELECT current_database()");
  auto forwarder = Forwarder(server.PasswordConnection(dbname, "Wrong-Secret-77"));
  EXPECT_EQ(forwarder->WaitUntilIdle(), Forwarding::Failing);
  for (int retry = 1; retry <= 3; ++retry) {
    clock.Advance(records::RetryWait(retry));
    forwarder->ClockMoved();
    EXPECT_EQ(forwarder->WaitUntilIdle(), Forwarding::Failing);
  }
  const auto said = lines.Lines();
  ASSERT_THAT(said, ElementsAre(HasSubstr("password authentication failed")));
  EXPECT_THAT(said[0], Not(HasSubstr("Wrong-Secret-77")));
  EXPECT_THAT(said[0], HasSubstr("records server host=127.0.0.1"));
  EXPECT_EQ(Forwarded(), "0");
}

TEST_F(ForwarderTest, ANewerSchemaStopsForwardingWithOneLineAndLocalRecordsGoOn) {
  OnServer("UPDATE records_schema SET version = 4");
  SaveLocally(1);
  auto forwarder = Forwarder(database);
  EXPECT_EQ(forwarder->WaitUntilIdle(), Forwarding::Refused);
  SaveLocally(1);
  forwarder->RecordSaved();
  clock.Advance(1h);
  forwarder->ClockMoved();
  EXPECT_EQ(forwarder->WaitUntilIdle(), Forwarding::Refused);
  ASSERT_THAT(lines.Lines(), ElementsAre(HasSubstr("newer schema (version 4; this program knows up "
                                                   "to version 3); forwarding stops")));
  EXPECT_EQ(OnServer("SELECT count(*) FROM runs"), "0");
  EXPECT_EQ(RawConnection(file).Text("SELECT count(*) FROM runs"), "2");
}

// A Latin-1 scenario file name and station name (as a settings file may hold them) reach the
// server as UTF-8, read as the export reads them, and the records after them follow.
TEST_F(ForwarderTest, Latin1TextReachesTheServerAsUtf8) {
  {
    records::SqliteRecordStore store(file, records::OpenMode::ReadWrite);
    records::RunRecord record = PassingRecord();
    record.identity.uuid = records::NewUuid();
    record.identity.scenario =
        "pr\xFC"
        "fung.json";
    ASSERT_TRUE(store.Save(record).value);
  }
  SaveLocally(1);
  RecordForwarder forwarder(file,
                            records::MakeServerStore(database,
                                                     "linie-s\xFC"
                                                     "d"),
                            lines.Sink(), clock.Clock());
  EXPECT_EQ(forwarder.WaitUntilIdle(), Forwarding::Working);
  EXPECT_EQ(OnServer("SELECT count(*) FROM runs WHERE station = 'linie-s\u00FCd'"), "2");
  EXPECT_EQ(OnServer("SELECT scenario FROM runs WHERE scenario LIKE 'pr%'"),
            "pr\u00FC"
            "fung.json");
  EXPECT_EQ(Forwarded(), "2");
}

TEST_F(ForwarderTest, FinishSendsWhatIsPendingWithinItsTime) {
  auto forwarder = Forwarder(database);
  forwarder->WaitUntilIdle();
  SaveLocally(5);
  forwarder->Finish(30s);  // a bound, not a wait: it returns once all is sent
  EXPECT_EQ(OnServer("SELECT count(*) FROM runs"), "5");
  EXPECT_EQ(Forwarded(), "5");
}

}  // namespace
}  // namespace station::testing
