// SQLite's quick check of a station's file reads all of it: a second and more on a file of half a
// gigabyte, at every start. A file that passed it gets a note beside it (records.sqlite gives
// records.checked), naming the file by its first record's UUID, and is not checked again at later
// starts; a file put in its place (another first record) is checked afresh.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "records/sqlite/sqlite_database.h"

namespace station::records {

enum class QuickCheckNote {
  Passed,  // the note names this file: it passed the check before
  Absent,  // no note, or one of another file
};

std::filesystem::path QuickCheckNoteFile(const std::filesystem::path& database);

// The UUID of the file's first record; nothing in a file without records (or one that cannot be
// read: the check then says why).
std::optional<std::string> FirstRecordUuid(SqliteDatabase& db);

QuickCheckNote ReadQuickCheckNote(const std::filesystem::path& database,
                                  const std::string& firstUuid);
// Best effort: a note that cannot be written only costs the check at the next start.
void WriteQuickCheckNote(const std::filesystem::path& database, const std::string& firstUuid);

}  // namespace station::records
