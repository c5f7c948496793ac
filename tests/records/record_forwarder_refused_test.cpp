// A record the server refuses for what it holds, among good ones: every other record is
// forwarded in the same pass, the refused one is named once and set aside in the side file, a
// next start tries it once more, and the tool's import sends the side file once it is mended.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "forwarder_fixture.h"
#include "records/journal/refused_records.h"
#include "records/server/statement_failure.h"

namespace station::testing {
namespace {

using records::Forwarding;
using records::StatementFailure;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

TEST(ClassifyFailure, TellsARefusedRecordFromAServerAway) {
  const std::vector<std::pair<std::string, StatementFailure>> cases = {
      {"22001", StatementFailure::RecordRefused},  // a value too long
      {"22P05", StatementFailure::RecordRefused},  // text the server's encoding cannot hold
      {"23514", StatementFailure::RecordRefused},  // a CHECK constraint
      {"23502", StatementFailure::RecordRefused},  // a NULL where none may be
      {"54000", StatementFailure::RecordRefused},  // an index row too large
      {"42804", StatementFailure::RecordRefused},  // a value of the wrong type
      {"08006", StatementFailure::ServerAway},     // the connection failed
      {"57P01", StatementFailure::ServerAway},     // an administrator's shutdown
      {"53100", StatementFailure::ServerAway},     // a full disk
      {"", StatementFailure::ServerAway},          // no answer at all
      {"42501", StatementFailure::ServerProblem},  // no permission
      {"42P01", StatementFailure::ServerProblem},  // a table missing
      {"25P02", StatementFailure::ServerProblem},  // a transaction already failed
  };
  for (const auto& [state, failure] : cases) {
    EXPECT_EQ(records::ClassifyFailure(state), failure) << state;
  }
}

std::vector<std::string> FileLines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// How the test makes the server refuse the marked record, the reason's word in the server's
// message, and how the mend undoes it.
struct Refusal {
  const char* name;
  const char* refuse;
  const char* reasonWord;
  const char* mend;
};

class RefusedRecordTest : public ForwarderTest, public ::testing::WithParamInterface<Refusal> {
 protected:
  // The local records: `before` good ones, the marked one, `after` good ones; its UUID.
  std::string SaveWithMarkedRecord(int before, int after) {
    SaveLocally(before);
    records::RunRecord marked = PassingRecord();
    marked.identity.uuid = records::NewUuid();
    marked.identity.scenario = std::string(kMarker);
    {
      records::SqliteRecordStore store(file, records::OpenMode::ReadWrite);
      EXPECT_TRUE(store.Save(marked).value);
    }
    SaveLocally(after);
    return marked.identity.uuid;
  }

  std::string OnServerWithMarker() {
    return OnServer("SELECT count(*) FROM runs WHERE scenario = '" + std::string(kMarker) + "'");
  }

  static constexpr const char* kMarker = "marked-for-refusal-by-the-server-of-this-test.json";
  std::filesystem::path side = records::RefusedRecordsFile(file);
};

TEST_P(RefusedRecordTest, IsSetAsideOnceAndTheOthersAreForwarded) {
  OnServer(GetParam().refuse);
  // More than one batch (kRecordsPerBatch): the refusal sets aside one record of its batch, and
  // the rest of that batch and the other batch still go.
  const std::string uuid = SaveWithMarkedRecord(2, records::kRecordsPerBatch + 5);
  const std::string others = std::to_string(2 + records::kRecordsPerBatch + 5);
  {
    auto forwarder = Forwarder(database);
    EXPECT_EQ(forwarder->WaitUntilIdle(), Forwarding::Working);
    EXPECT_EQ(OnServer("SELECT count(*) FROM runs"), others);
    EXPECT_EQ(Forwarded(), others);
    ASSERT_THAT(lines.Lines(), ElementsAre(AllOf(HasSubstr("Run record 3 (UUID " + uuid + ")"),
                                                 HasSubstr(GetParam().reasonWord),
                                                 HasSubstr("set aside in " + side.string()))));
    // Later records still go; the refused one is not tried again in this process.
    SaveLocally(1);
    forwarder->RecordSaved();
    EXPECT_EQ(forwarder->WaitUntilIdle(), Forwarding::Working);
    EXPECT_EQ(OnServer("SELECT count(*) FROM runs"),
              std::to_string(2 + records::kRecordsPerBatch + 5 + 1));
    EXPECT_THAT(lines.Lines(), SizeIs(1));
  }
  // The next start tries it once more; refused again, the side file still holds it once.
  {
    auto forwarder = Forwarder(database);
    EXPECT_EQ(forwarder->WaitUntilIdle(), Forwarding::Working);
    ASSERT_THAT(lines.Lines(), SizeIs(2));
    EXPECT_THAT(lines.Lines()[1], AllOf(HasSubstr("Run record 3 (UUID " + uuid + ")"),
                                        HasSubstr("already set aside in " + side.string())));
  }
  const auto sideLines = FileLines(side);
  ASSERT_THAT(sideLines, SizeIs(1));
  EXPECT_THAT(sideLines[0], AllOf(HasSubstr(uuid), HasSubstr(kMarker)));
  EXPECT_EQ(OnServerWithMarker(), "0");

  // Mended on the server: the side file imported, twice, puts it there once.
  OnServer(GetParam().mend);
  for (int i = 0; i < 2; ++i) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(
        records::RunRecordsTool({"--server", database, "import", side.string()}, "", out, err), 0)
        << err.str();
    EXPECT_THAT(err.str(), IsEmpty());
  }
  EXPECT_EQ(OnServer("SELECT station FROM runs WHERE uuid = '" + uuid + "'"), "line2-a");
  EXPECT_EQ(OnServerWithMarker(), "1");
}

INSTANTIATE_TEST_SUITE_P(
    ForwarderTest, RefusedRecordTest,
    ::testing::Values(
        Refusal{"ByACheckConstraint",
                "ALTER TABLE runs ADD CONSTRAINT no_marked_runs CHECK (scenario NOT LIKE "
                "'marked-%')",
                "no_marked_runs", "ALTER TABLE runs DROP CONSTRAINT no_marked_runs"},
        Refusal{"ForAValueTooLong", "ALTER TABLE runs ALTER COLUMN scenario TYPE varchar(20)",
                "too long", "ALTER TABLE runs ALTER COLUMN scenario TYPE text"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace station::testing
