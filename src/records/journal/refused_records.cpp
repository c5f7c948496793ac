/*
 * Keeps refused records in a side file: the file is read through for the record's UUID, and the
 * record is appended as one JSON line if no line has it. Nothing is remembered in memory, so the
 * check also covers lines written by earlier runs.
 */
#include "records/journal/refused_records.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "records/record_json.h"

namespace station::records {

namespace {

// Reads errno, so it must be cleared before the file is opened; `otherwise` is the reason given
// when errno is still zero.
std::string Why(const std::filesystem::path& file, const char* otherwise) {
  return file.string() + ": " + (errno != 0 ? std::strerror(errno) : otherwise);
}

// Whether a line of the file is a record of `uuid`; lines that are not records are passed over.
bool Holds(const std::filesystem::path& file, const std::string& uuid) {
  // A file that cannot be opened yields no lines, so the answer is false and SetAside goes on to
  // append.
  std::ifstream in(file, std::ios::binary);
  std::string error;
  for (std::string line; std::getline(in, line);) {
    const auto record = RecordFromJson(line, error);
    if (record && record->identity.uuid == uuid) return true;
  }
  return false;
}

}  // namespace

std::filesystem::path RefusedRecordsFile(const std::filesystem::path& database) {
  std::filesystem::path file = database;
  file.replace_filename(database.stem().string() + ".refused.jsonl");
  return file;
}

SetAsideResult SetAside(const std::filesystem::path& sideFile, const RunRecord& record) {
  if (!record.identity.uuid.empty() && Holds(sideFile, record.identity.uuid)) {
    return {SetAsideOutcome::AlreadyThere, {}};
  }
  errno = 0;
  std::ofstream out(sideFile, std::ios::binary | std::ios::app);
  if (!out) return {SetAsideOutcome::Failed, Why(sideFile, "cannot be opened")};
  out << RecordJson(record, true) << '\n';
  // Flushed here so that a failed write shows in the stream before Written is returned.
  out.flush();
  if (!out) return {SetAsideOutcome::Failed, Why(sideFile, "cannot be written")};
  return {SetAsideOutcome::Written, {}};
}

}  // namespace station::records
