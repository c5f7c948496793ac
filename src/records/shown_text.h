// Outside text (a connection string, a server's or a file's message, a name from a record) as it
// may be put in a line, a pane or a terminal: it can neither start a fake line nor steer the
// terminal, and it never carries a password.
#pragma once

#include <string>
#include <string_view>

namespace station::records {

// Control characters shown escaped: "\n", "\r", "\t", and "\x1B" for the others (DEL too), and
// "\u009B" for a C1 control written in UTF-8, which some terminals obey as well. Everything else
// is kept as it is.
std::string EscapeControls(std::string_view text);

// The password fields of connection strings quoted in `text` masked as "***": a URI's
// (postgresql://user:***@host) and a `password=` key's value (password=*** or password='***'
// as written, in a key/value string or a URI's parameters). Nothing else is touched, so a
// password that is also an everyday word never masks that word elsewhere.
std::string MaskPasswords(std::string_view text);

}  // namespace station::records
