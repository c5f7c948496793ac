/*
 * Runs one command line against a record store opened for reading. Options ahead of the command
 * choose the file, the command decides which options may follow it, and those become the filter
 * handed to the store. Results go to one stream and problems to the other, with the exit status
 * telling a bad command line from a failed read. Each command checks its arguments in full before
 * it asks the store for records.
 */
#include "records/records_tool.h"

#include <algorithm>
#include <map>
#include <optional>

#include "records/outcome_names.h"
#include "records/record_export.h"
#include "records/record_stats.h"
#include "records/record_text.h"
#include "records/record_time.h"
#include "records/sqlite_record_store.h"

namespace station::records {

namespace {

constexpr const char* kProgram = "fast-production-test-records";

struct Usage {
  std::string message;
};

// A command's options as NAME VALUE pairs (or NAME=VALUE), each at most once.
std::optional<std::map<std::string, std::string>> OptionValues(
    const std::vector<std::string>& args, std::size_t from, const std::vector<std::string>& allowed,
    std::string& error) {
  std::map<std::string, std::string> values;
  for (std::size_t i = from; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    // Only a name that begins with two dashes is split, and at its first equals sign, so
    // "--by=a=b" gives the name "--by" and the value "a=b".
    if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    // Compared after the split, so the name stands without its value; the message quotes the
    // argument as it was typed.
    if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) {
      error = "unexpected argument \"" + args[i] + "\"";
      return std::nullopt;
    }
    if (values.count(name) != 0) {
      error = name + " is given twice";
      return std::nullopt;
    }
    // An empty value after the equals sign counts as given: "--since=" does not reach for the next
    // argument.
    if (!value) {
      if (i + 1 >= args.size()) {
        error = name + " needs a value";
        return std::nullopt;
      }
      // Takes the next argument whatever it looks like and steps over it: in "--since --until" the
      // second word becomes the value of the first.
      value = args[++i];
    }
    values[name] = *value;
  }
  return values;
}

// Accepts digits alone, so signs, blanks and decimal points are refused, and so is zero. At most
// fifteen characters keep the value below 10^15, so the 64-bit arithmetic cannot overflow; leading
// zeros count towards the fifteen.
std::optional<std::int64_t> PositiveNumber(const std::string& text) {
  if (text.empty() || text.size() > 15) return std::nullopt;
  std::int64_t value = 0;
  for (const char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    value = value * 10 + (ch - '0');
  }
  if (value < 1) return std::nullopt;
  return value;
}

// The filter from --since, --until, --verdict and --limit; empty (and the error set) when one of
// them is not understood.
std::optional<RecordFilter> Filter(const std::map<std::string, std::string>& values,
                                   std::string& error) {
  // An option that was not given leaves its field of the filter as it was made, so it does not
  // restrict the records.
  RecordFilter filter;
  if (const auto it = values.find("--since"); it != values.end()) {
    filter.since = SinceBound(it->second);
    if (!filter.since) error = "--since: \"" + it->second + "\" is not YYYY-MM-DD or ISO 8601";
  }
  if (const auto it = values.find("--until"); it != values.end()) {
    filter.until = UntilBound(it->second);
    if (!filter.until) error = "--until: \"" + it->second + "\" is not YYYY-MM-DD or ISO 8601";
  }
  if (const auto it = values.find("--verdict"); it != values.end()) {
    filter.verdict = FromName<RunVerdict>(it->second);
    if (!filter.verdict) error = "--verdict: \"" + it->second + "\" is not PASS or FAIL";
  }
  if (const auto it = values.find("--limit"); it != values.end()) {
    filter.limit = PositiveNumber(it->second);
    if (!filter.limit) error = "--limit: \"" + it->second + "\" is not a number of 1 or more";
  }
  // Relies on the error being empty on entry, since text left from an earlier step would refuse a
  // good filter. When several options are bad, the last one checked is the one reported.
  if (!error.empty()) return std::nullopt;
  return filter;
}

// Takes a result of any value type, as only its error is read; callers have already found the
// value missing.
template <typename T>
int Problem(const StoreResult<T>& result, std::ostream& err) {
  err << kProgram << ": " << result.error << '\n';
  return kToolFileProblem;
}

int UsageError(const std::string& message, std::ostream& err) {
  err << kProgram << ": " << message << " (see --help)\n";
  return kToolUsage;
}

}  // namespace

int RunRecordsTool(const std::vector<std::string>& args, const std::string& defaultDb,
                   std::ostream& out, std::ostream& err) {
  std::string db = defaultDb;
  std::size_t at = 0;
  // Stops at the first argument it does not know and leaves it as the command, so a mistyped
  // option ends up reported as an unknown command. A repeated --db replaces the earlier one, and
  // --help is answered only here, ahead of the command.
  for (; at < args.size(); ++at) {
    const std::string& arg = args[at];
    if (arg == "--help" || arg == "-h") {
      out << RecordsToolUsage(kProgram);
      return kToolOk;
    }
    if (arg == "--db") {
      if (at + 1 >= args.size()) return UsageError("--db needs a value", err);
      db = args[++at];
    } else if (arg.rfind("--db=", 0) == 0) {
      db = arg.substr(5);
    } else {
      break;
    }
  }
  if (at >= args.size()) return UsageError("a command is needed: list, show, stats or export", err);
  // Catches an empty default as well as "--db=" with nothing after it.
  if (db.empty()) return UsageError("--db needs a file name", err);
  const std::string command = args[at];
  std::string error;
  SqliteRecordStore store(db, OpenMode::ReadOnly);

  if (command == "show") {
    // Exactly one argument may follow the command: with "show" at index 0 the list must hold two
    // entries.
    if (at + 2 != args.size()) return UsageError("show takes one record number", err);
    const auto id = PositiveNumber(args[at + 1]);
    if (!id) return UsageError("\"" + args[at + 1] + "\" is not a record number", err);
    const auto record = store.Get(*id);
    if (!record.value) return Problem(record, err);
    PrintRecord(*record.value, out);
    return kToolOk;
  }

  // Filter looks for its options by name whatever the command, so this list is what keeps, say,
  // --limit away from stats: it is refused there as unexpected instead of being silently applied.
  std::vector<std::string> allowed;
  if (command == "list") {
    allowed = {"--since", "--until", "--verdict", "--limit"};
  } else if (command == "stats") {
    allowed = {"--since", "--until", "--by"};
  } else if (command == "export") {
    allowed = {"--since", "--until", "--format"};
  } else {
    return UsageError("unknown command \"" + command + "\"", err);
  }
  const auto values = OptionValues(args, at + 1, allowed, error);
  if (!values) return UsageError(command + ": " + error, err);
  const auto filter = Filter(*values, error);
  if (!filter) return UsageError(error, err);

  if (command == "list") {
    const auto summaries = store.List(*filter);
    if (!summaries.value) return Problem(summaries, err);
    PrintListing(*summaries.value, out);
    return kToolOk;
  }
  if (command == "stats") {
    static const std::map<std::string, StatsGrouping> kGroupings = {{"day", StatsGrouping::Day},
                                                                    {"stage", StatsGrouping::Stage},
                                                                    {"line", StatsGrouping::Line}};
    // Stays at the totals when --by is absent; an unknown grouping is refused before the query is
    // made.
    StatsGrouping grouping = StatsGrouping::Totals;
    if (const auto it = values->find("--by"); it != values->end()) {
      const auto found = kGroupings.find(it->second);
      if (found == kGroupings.end()) {
        return UsageError("--by: \"" + it->second + "\" is not day, stage or line", err);
      }
      grouping = found->second;
    }
    const auto records = store.Query(*filter);
    if (!records.value) return Problem(records, err);
    PrintStats(*records.value, grouping, out);
    return kToolOk;
  }
  // Settled before the query, so a bad format name is reported without reading records or writing
  // output.
  const std::string format = values->count("--format") != 0 ? values->at("--format") : "jsonl";
  if (format != "jsonl" && format != "csv") {
    return UsageError("--format: \"" + format + "\" is not csv or jsonl", err);
  }
  const auto records = store.Query(*filter);
  if (!records.value) return Problem(records, err);
  if (format == "csv") {
    ExportCsv(*records.value, out);
  } else {
    ExportJsonLines(*records.value, out);
  }
  return kToolOk;
}

// The option names are repeated here by hand from the lists in RunRecordsTool, so a change to
// either needs the same change in the other.
std::string RecordsToolUsage(const std::string& program) {
  return "usage: " + program +
         " [--db FILE] COMMAND [OPTIONS]\n"
         "  list   [--since DATE] [--until DATE] [--verdict PASS|FAIL] [--limit N]\n"
         "         the records, newest first (the N most recent with --limit)\n"
         "  show N the record N, then its result pane exactly as it stood\n"
         "  stats  [--since DATE] [--until DATE] [--by day|stage|line]\n"
         "         runs, passes, fails and yield; per UTC day; fails per stage; per line of the\n"
         "         cable, the runs that found it stuck and the Fast DIO tests that saw it wrong\n"
         "  export [--format csv|jsonl] [--since DATE] [--until DATE]\n"
         "         one row (csv) or one JSON object (jsonl, the default) per record\n"
         "DATE is YYYY-MM-DD (a whole UTC day) or ISO 8601 such as 2026-12-16T08:30:00+01:00.\n"
         "--db defaults to the production station's records file.\n"
         "Exit status: 0 done, 2 a missing or unreadable file or no such record, 64 a bad "
         "command line.\n";
}

}  // namespace station::records
