// The station's end against a server that never answers: paused (its processes stopped), a
// listener that accepts and says nothing, and a statement held by another session's lock. The
// forwarder's bounded stop, and the station program's end, return within their bound whatever
// the server does; what was not sent is kept for the next start, and said once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "forwarder_fixture.h"
#include "records/server/postgres_connection.h"
#include "silent_listener.h"

namespace station::testing {
namespace {

using records::Forwarding;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using namespace std::chrono_literals;

// Far above every bound here: only a call that would wait for the server comes near it.
constexpr auto kGenerous = 30s;
constexpr auto kBound = 1s;

constexpr const char* kNotAllForwarded =
    "Run records not all forwarded before the station ended; the rest are sent at its next start";

// Finish(kBound), and how long it took.
std::chrono::steady_clock::duration Finishing(records::RecordForwarder& forwarder) {
  const auto start = std::chrono::steady_clock::now();
  forwarder.Finish(kBound);
  return std::chrono::steady_clock::now() - start;
}

// A PostgreSQL server of this test's own, so that pausing it never stops the shared one; resumed
// and removed whatever the test does.
class PausedServerTest : public ForwarderTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped()) return;
    const std::string start = server.Script() + " start '" + own.string() + "' >/dev/null";
    ASSERT_EQ(std::system(start.c_str()), 0) << start;
    started = true;
    paused.emplace(own.string());
    database = paused->Connection("postgres");
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(records::RunRecordsTool({"--server", database, "init"}, "", out, err), 0)
        << err.str();
  }
  void TearDown() override {
    if (!started) return;
    const std::string stop = server.Script() + " stop '" + own.string() + "'";
    EXPECT_EQ(std::system(stop.c_str()), 0) << stop;  // it lets a paused server go on first
  }

  TempFolder ownFolder;
  std::filesystem::path own = ownFolder / "server";
  bool started = false;
  std::optional<RecordsServer> paused;
};

TEST_F(PausedServerTest, FinishReturnsWithinItsBoundAndTheRecordGoesLater) {
  SaveLocally(1);
  auto forwarder = Forwarder(database);
  ASSERT_EQ(forwarder->WaitUntilIdle(), Forwarding::Working);  // connected, then paused
  paused->Pause();
  SaveLocally(1);
  forwarder->RecordSaved();
  EXPECT_LT(Finishing(*forwarder), kGenerous);
  EXPECT_THAT(lines.Lines(), ElementsAre(kNotAllForwarded));
  paused->Unpause();
  EXPECT_EQ(Forwarder(database)->WaitUntilIdle(), Forwarding::Working);
  EXPECT_EQ(RecordsServer::Sql(database, "SELECT count(*) FROM runs"), "2");
  EXPECT_EQ(Forwarded(), "2");
}

TEST_F(ForwarderTest, FinishReturnsWithinItsBoundFromAListenerThatNeverAnswers) {
  SilentListener silent;
  ASSERT_NE(silent.Port(), 0);
  SaveLocally(1);
  // The connection's own limit is far longer than the bound: the bound is what ends it.
  auto forwarder = Forwarder("host=127.0.0.1 port=" + std::to_string(silent.Port()) +
                             " dbname=records user=station connect_timeout=600");
  EXPECT_LT(Finishing(*forwarder), kGenerous);
  EXPECT_THAT(lines.Lines(), ElementsAre(kNotAllForwarded));
  EXPECT_EQ(Forwarded(), "0");
}

TEST_F(ForwarderTest, AListenerThatNeverAnswersIsAFailedTryAfterTheConnectTimeout) {
  SilentListener silent;
  ASSERT_NE(silent.Port(), 0);
  SaveLocally(1);
  auto forwarder = Forwarder("host=127.0.0.1 port=" + std::to_string(silent.Port()) +
                             " dbname=records user=station connect_timeout=2");
  EXPECT_EQ(forwarder->WaitUntilIdle(), Forwarding::Failing);
  EXPECT_THAT(lines.Lines(),
              ElementsAre(HasSubstr("no answer from the server within 2 s of connecting")));
}

// Another session holds a lock on the runs table until the test ends it.
class LockedTableTest : public ForwarderTest {
 protected:
  void Lock() {
    ASSERT_TRUE(holder.Open(database)) << holder.Error();
    ASSERT_TRUE(holder.Execute("BEGIN; LOCK TABLE runs IN ACCESS EXCLUSIVE MODE"))
        << holder.Error();
  }
  // Until the forwarder's statement waits for the lock.
  void UntilWaiting() {
    const std::string waiting =
        "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND "
        "application_name = 'fast-production-test' AND wait_event_type = 'Lock'";
    while (OnServer(waiting) == "0") std::this_thread::sleep_for(10ms);
  }

  records::PostgresConnection holder;
};

TEST_F(LockedTableTest, FinishReturnsWithinItsBoundAndTheRecordGoesWholeLater) {
  Lock();
  SaveLocally(2);
  auto forwarder = Forwarder(database);
  UntilWaiting();
  EXPECT_LT(Finishing(*forwarder), kGenerous);
  EXPECT_THAT(lines.Lines(), ElementsAre(kNotAllForwarded));
  holder.Close();
  EXPECT_EQ(Forwarder(database)->WaitUntilIdle(), Forwarding::Working);
  ExpectServerHoldsTheLocalRecords();
}

TEST_F(LockedTableTest, AStatementHeldPastItsAnswerLimitIsAFailedTry) {
  Lock();
  SaveLocally(1);
  auto forwarder = Forwarder(database, 1s);
  EXPECT_EQ(forwarder->WaitUntilIdle(), Forwarding::Failing);
  EXPECT_THAT(lines.Lines(), ElementsAre(HasSubstr("no answer from the server within 1 s")));
  holder.Close();
  clock.Advance(records::RetryWait(1));
  forwarder->ClockMoved();
  EXPECT_EQ(forwarder->WaitUntilIdle(), Forwarding::Working);
  ExpectServerHoldsTheLocalRecords();
}

// The station program against a listener that never answers: it ends within its 5 s for the
// server (and the line that says so comes once), not when the connection's own limit ends.
TEST_F(ServerTest, AHeadlessStationEndsWithinItsBoundWhenTheServerNeverAnswers) {
  SilentListener silent;
  ASSERT_NE(silent.Port(), 0);
  TempFolder folder;
  const std::string command =
      "timeout 60 " + std::string(STATION_SIM_PROGRAM) + " --records '" +
      (folder / "records.sqlite").string() +
      "' --records-server 'host=127.0.0.1 port=" + std::to_string(silent.Port()) +
      " dbname=records user=station connect_timeout=600'" +
      " --headless --check-dio-config --runs 2 >/dev/null 2>'" + (folder / "err.txt").string() +
      "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;  // timeout's 124 when it hung
  std::ifstream err(folder / "err.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(err), {}),
            std::string(kNotAllForwarded) + "\n");
}

}  // namespace
}  // namespace station::testing
