// Outside text as lines show it: passwords masked in their fields only, control characters
// escaped so that no quoted text starts a line of its own or steers the terminal.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "records/shown_text.h"

namespace station::testing {
namespace {

TEST(MaskPasswords, MasksThePasswordFieldsAndNothingElse) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      // A password that is also a letter of everyday words leaves those words alone.
      {"timeout expired", "timeout expired"},
      {"postgresql://station:x@db/records: timeout expired",
       "postgresql://station:***@db/records: timeout expired"},
      {"postgres://u:S3cret%2Dx@h1:5432,h2/db?sslmode=require",
       "postgres://u:***@h1:5432,h2/db?sslmode=require"},
      {"postgresql://station@db/records", "postgresql://station@db/records"},
      {"host=db password=x dbname=records", "host=db password=*** dbname=records"},
      {"host=db password = 'a b\\' c' dbname=records", "host=db password = *** dbname=records"},
      {"postgresql://db/records?user=u&password=x&sslmode=require",
       "postgresql://db/records?user=u&password=***&sslmode=require"},
      {"password authentication failed for user \"station\"",
       "password authentication failed for user \"station\""},
      {"no_password=x", "no_password=x"},
  };
  for (const auto& [text, masked] : cases) {
    EXPECT_EQ(records::MaskPasswords(text), masked) << text;
  }
}

TEST(EscapeControls, ShowsControlCharactersEscapedAndKeepsTheRest) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"dbname=rec\nords", "dbname=rec\\nords"},
      {"a\r\tb", "a\\r\\tb"},
      {"\x1B[2J\x07\x7F", "\\x1B[2J\\x07\\x7F"},
      {"\xC2\x9B"
       "31m",
       "\\u009B31m"},                                                            // CSI as UTF-8
      {"caf\xC3\xA9 \xC2\xA0 C:\\records", "caf\xC3\xA9 \xC2\xA0 C:\\records"},  // kept as it is
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(records::EscapeControls(text), shown) << text;
}

}  // namespace
}  // namespace station::testing
