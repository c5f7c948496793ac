#include "records/sqlite/quick_check_note.h"

#include <fstream>

namespace station::records {

std::filesystem::path QuickCheckNoteFile(const std::filesystem::path& database) {
  std::filesystem::path file = database;
  file.replace_filename(database.stem().string() + ".checked");
  return file;
}

std::optional<std::string> FirstRecordUuid(SqliteDatabase& db) {
  SqliteStatement first(db, "SELECT uuid FROM runs ORDER BY id LIMIT 1");
  if (!first.Prepared() || first.Next() != SqliteStatement::Step::Row) return std::nullopt;
  return first.OptionalText(0);
}

QuickCheckNote ReadQuickCheckNote(const std::filesystem::path& database,
                                  const std::string& firstUuid) {
  std::ifstream in(QuickCheckNoteFile(database), std::ios::binary);
  std::string noted;
  if (!in || !std::getline(in, noted) || noted != firstUuid) return QuickCheckNote::Absent;
  return QuickCheckNote::Passed;
}

void WriteQuickCheckNote(const std::filesystem::path& database, const std::string& firstUuid) {
  std::ofstream out(QuickCheckNoteFile(database), std::ios::binary | std::ios::trunc);
  out << firstUuid << '\n';
}

}  // namespace station::records
