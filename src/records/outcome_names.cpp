/*
 * Turns the enums that describe a run's outcome into fixed words and back. Each enum has one table
 * of value and word pairs, which Name searches by value and FromName by word, so the two
 * directions cannot drift apart. The words are string literals, so a returned view stays valid for
 * the whole program.
 */
#include "records/outcome_names.h"

#include <array>
#include <utility>

namespace station::records {

namespace {

// N must equal the number of entries: too small does not compile, but too large does, and fills
// the end with pairs of the enum's zero value and an empty word.
template <typename Enum, std::size_t N>
using NameTable = std::array<std::pair<Enum, std::string_view>, N>;

constexpr NameTable<RunVerdict, 2> kRunVerdicts{
    {{RunVerdict::Pass, "PASS"}, {RunVerdict::Fail, "FAIL"}}};
constexpr NameTable<StageVerdict, 4> kStageVerdicts{{{StageVerdict::Pass, "PASS"},
                                                     {StageVerdict::Fail, "FAIL"},
                                                     {StageVerdict::Warning, "WARNING"},
                                                     {StageVerdict::NotRun, "NOT RUN"}}};
constexpr NameTable<RunEnding, 4> kEndings{{{RunEnding::Completed, "completed"},
                                            {RunEnding::Disconnection, "disconnection"},
                                            {RunEnding::Abort, "abort"},
                                            {RunEnding::LockUp, "lock-up"}}};
constexpr NameTable<LockedThreads, 4> kLockedThreads{{{LockedThreads::None, "none"},
                                                      {LockedThreads::Writer, "writer"},
                                                      {LockedThreads::Reader, "reader"},
                                                      {LockedThreads::Both, "both"}}};
constexpr NameTable<FifoVerdict, 3> kFifoVerdicts{{{FifoVerdict::Match, "match"},
                                                   {FifoVerdict::Mismatch, "mismatch"},
                                                   {FifoVerdict::NotMeasured, "not measured"}}};
constexpr NameTable<TestSelection, 2> kSelections{
    {{TestSelection::Listed, "listed"}, {TestSelection::Single, "single"}}};

// A value without an entry gives "?", which is in none of the tables, so it does not read back:
// FromName then returns nullopt.
template <typename Enum, std::size_t N>
std::string_view Find(const NameTable<Enum, N>& table, Enum value) {
  for (const auto& [entry, name] : table) {
    if (entry == value) return name;
  }
  return "?";
}

template <typename Enum, std::size_t N>
std::optional<Enum> Find(const NameTable<Enum, N>& table, std::string_view name) {
  for (const auto& [entry, text] : table) {
    // The match is exact, in case and spaces: "NOT RUN" is found, "not run" is not.
    if (text == name) return entry;
  }
  return std::nullopt;
}

}  // namespace

std::string_view Name(RunVerdict value) {
  return Find(kRunVerdicts, value);
}
std::string_view Name(StageVerdict value) {
  return Find(kStageVerdicts, value);
}
std::string_view Name(RunEnding value) {
  return Find(kEndings, value);
}
std::string_view Name(LockedThreads value) {
  return Find(kLockedThreads, value);
}
std::string_view Name(FifoVerdict value) {
  return Find(kFifoVerdicts, value);
}
std::string_view Name(TestSelection value) {
  return Find(kSelections, value);
}

// The enum is only in the return type, so the caller must name it: "PASS" is in two tables, and
// FromName<RunVerdict> and FromName<StageVerdict> each search their own. "WARNING" gives nullopt
// here, but a value for StageVerdict.
template <>
std::optional<RunVerdict> FromName(std::string_view name) {
  return Find(kRunVerdicts, name);
}
template <>
std::optional<StageVerdict> FromName(std::string_view name) {
  return Find(kStageVerdicts, name);
}
template <>
std::optional<RunEnding> FromName(std::string_view name) {
  return Find(kEndings, name);
}
template <>
std::optional<LockedThreads> FromName(std::string_view name) {
  return Find(kLockedThreads, name);
}
template <>
std::optional<FifoVerdict> FromName(std::string_view name) {
  return Find(kFifoVerdicts, name);
}
template <>
std::optional<TestSelection> FromName(std::string_view name) {
  return Find(kSelections, name);
}

}  // namespace station::records
