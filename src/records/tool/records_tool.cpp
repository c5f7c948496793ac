#include "records/tool/records_tool.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "records/outcome_names.h"
#include "records/record_json.h"
#include "records/record_time.h"
#include "records/record_uuid.h"
#include "records/report/report_page.h"
#include "records/server/server_store.h"
#include "records/shown_text.h"
#include "records/sqlite/sqlite_functions.h"
#include "records/sqlite/sqlite_record_store.h"
#include "records/tool/import_check.h"
#include "records/tool/record_export.h"
#include "records/tool/record_stats.h"
#include "records/tool/record_text.h"
#include "records/tool/whole_file.h"
#include "text/exit_status.h"
#include "text/number_text.h"
#include "text/option_text.h"

namespace station::records {

namespace {

constexpr const char* kProgram = "fast-production-test-records";

// An argument as a refusal line shows it.
std::string Quoted(const std::string& argument) {
  std::string quoted = "\"";
  quoted += argument;
  quoted += '"';
  return quoted;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// A command's options as NAME VALUE pairs (or NAME=VALUE), each at most once; `flags` take no
// value.
std::optional<std::map<std::string, std::string>> OptionValues(
    const std::vector<std::string>& args, std::size_t from, const std::vector<std::string>& allowed,
    const std::vector<std::string>& flags, std::string& error) {
  const auto namesOption = [&](const std::string& argument) {
    const std::string name = NameBeforeValue(argument);
    return Contains(allowed, name) || Contains(flags, name);
  };
  std::map<std::string, std::string> values;
  for (std::size_t i = from; i < args.size(); ++i) {
    const WrittenOption option = SplitOption(args[i]);
    const bool flag = Contains(flags, option.name);
    if (!flag && !Contains(allowed, option.name)) {
      error = "unexpected argument \"" + args[i] + "\"";
      return std::nullopt;
    }
    if (values.count(option.name) != 0) {
      error = option.name + " is given twice";
      return std::nullopt;
    }
    if (flag) {
      if (option.value) {
        error = option.name + " takes no value";
        return std::nullopt;
      }
      values[option.name] = "";
      continue;
    }
    const auto value = OptionValue(option, args, i, namesOption, Quoted, error);
    if (!value) return std::nullopt;
    values[option.name] = *value;
  }
  return values;
}

// Digits only, 1 or more, within 64 bits.
std::optional<std::int64_t> PositiveNumber(const std::string& text) {
  return ReadDigits<std::int64_t>(text, 1, std::numeric_limits<std::int64_t>::max());
}

// "0x6A40" (as the detection panel shows it) or "27200"; "unknown" (a board that did not answer)
// is the caller's.
std::optional<std::uint32_t> ProductId(const std::string& text) {
  constexpr auto kLargest = std::numeric_limits<std::uint32_t>::max();
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  if (hex) return ReadHexDigits<std::uint32_t>(std::string_view(text).substr(2), 0, kLargest);
  return ReadDigits<std::uint32_t>(text, 0, kLargest);
}

// The filter from --since, --until, --verdict, --host, --station, --product, --serial and --limit;
// empty (and the error set) when one of them is not understood.
std::optional<RecordFilter> Filter(const std::map<std::string, std::string>& values,
                                   std::string& error) {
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
  if (const auto it = values.find("--host"); it != values.end()) filter.host = it->second;
  if (const auto it = values.find("--station"); it != values.end()) filter.station = it->second;
  if (const auto it = values.find("--serial"); it != values.end()) filter.serial = it->second;
  if (const auto it = values.find("--product"); it != values.end()) {
    filter.productUnknown = it->second == "unknown";
    if (!filter.productUnknown) filter.product = ProductId(it->second);
    if (!filter.product && !filter.productUnknown) {
      error = "--product: \"" + it->second + "\" is not a product ID such as 0x6A40, or unknown";
    }
  }
  if (const auto it = values.find("--limit"); it != values.end()) {
    filter.limit = PositiveNumber(it->second);
    if (!filter.limit) error = "--limit: \"" + it->second + "\" is not a number of 1 or more";
  }
  if (!error.empty()) return std::nullopt;
  return filter;
}

// Where the station went on writing when `db` was found damaged: the last continuation file.
std::optional<std::filesystem::path> LaterRecords(const std::string& db) {
  if (db.empty()) return std::nullopt;  // a server: it has no continuation files
  const auto files = ContinuationFiles(db);
  if (files.empty()) return std::nullopt;
  return files.back();
}

std::string ContinuationNote(const std::string& db) {
  const auto later = LaterRecords(db);
  if (!later) return {};
  return "; the station found " + db + " damaged and went on in " + later->string() +
         " (read it with --db " + later->string() + ")";
}

int Problem(const std::string& error, const std::string& db, std::ostream& err) {
  err << kProgram << ": " << EscapeControls(error + ContinuationNote(db)) << '\n';
  return kExitFileProblem;
}

template <typename T>
int Problem(const StoreResult<T>& result, const std::string& db, std::ostream& err) {
  return Problem(result.error, db, err);
}

// After a command that read `db`: one line when later records are in a continuation file.
int Done(const std::string& db, std::ostream& err) {
  if (const auto later = LaterRecords(db)) {
    err << kProgram << ": note: "
        << EscapeControls("records after " + db + " was found damaged are in " + later->string() +
                          " (read it with --db " + later->string() + ")")
        << '\n';
  }
  return kExitDone;
}

int UsageError(const std::string& message, std::ostream& err) {
  err << kProgram << ": " << EscapeControls(message) << " (see --help)\n";
  return kExitUsage;
}

// Records go in batches, one transaction each, so that a large file is imported at the speed of
// the disk, not of one commit per record.
constexpr std::size_t kImportBatch = 500;

// Into `store`, a file's or a server's (`into` names it; `db` is the file, empty for a server).
int Import(RecordStore& store, const std::function<std::string()>& into, const std::string& db,
           const std::string& file, std::ostream& out, std::ostream& err) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Problem(file + ": cannot be read", db, err);
  std::int64_t added = 0;
  std::int64_t known = 0;
  std::int64_t refused = 0;
  std::vector<RunRecord> batch;
  std::size_t batchFirstLine = 0;
  const auto flush = [&]() {
    if (batch.empty()) return true;
    const auto saved = store.SaveAll(batch);
    batch.clear();
    if (!saved.value) {
      err << kProgram << ": " << EscapeControls(saved.error) << '\n';
      err << kProgram << ": " << added << " records imported before line " << batchFirstLine
          << "; that line and the ones after it are not: run the import again once the file "
             "can be written (records already there are kept once)\n";
      return false;
    }
    for (const SavedRecord& record : *saved.value) {
      if (record.startedBeside) {
        err << kProgram << ": "
            << EscapeControls(record.damagedFile + " is damaged and left as it is; records go to " +
                              *record.startedBeside)
            << '\n';
      }
      ++(record.alreadyKept ? known : added);
    }
    return true;
  };
  std::size_t number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    std::string error;
    std::optional<RunRecord> record = RecordFromJson(line, error);
    // A line that reads as a record but holds a value no station writes is no record either.
    if (record) {
      if (auto problem = ImportProblem(*record)) {
        error = std::move(*problem);
        record.reset();
      }
    }
    if (!record) {
      err << kProgram << ": "
          << EscapeControls(file + ", line " + std::to_string(number) + ": not a record: " + error)
          << '\n';
      ++refused;
      continue;
    }
    // An export of an older station has no UUID: one made from the record keeps a second import
    // of the same file from doubling it.
    if (record->identity.uuid.empty()) record->identity.uuid = DerivedUuid(record->identity);
    if (batch.empty()) batchFirstLine = number;
    batch.push_back(std::move(*record));
    if (batch.size() >= kImportBatch && !flush()) return kExitFileProblem;
  }
  if (!flush()) return kExitFileProblem;
  out << "Imported " << added << " records into " << into() << " (" << known << " already there";
  if (refused != 0) out << ", " << refused << " lines not records";
  out << ")\n";
  return refused == 0 ? kExitDone : kExitFileProblem;
}

// --help anywhere (`list --help` as well) asks for the help.
bool AsksForHelp(const std::vector<std::string>& args) {
  return std::find_if(args.begin(), args.end(), [](const std::string& arg) {
           return arg == "--help" || arg == "-h";
         }) != args.end();
}

// Where the records are, as the options before the command give it, and where the command is.
struct Where {
  std::optional<std::string> db;      // --db FILE
  std::optional<std::string> server;  // --server URI
  std::size_t command = 0;            // the command's place in the arguments
};

// The --db and --server options before the command; nothing, with `error` set, when refused.
std::optional<Where> ReadWhere(const std::vector<std::string>& args, std::string& error) {
  const auto namesOption = [](const std::string& argument) {
    const std::string name = NameBeforeValue(argument);
    return name == "--db" || name == "--server" || name == "--help" || name == "-h";
  };
  Where where;
  for (; where.command < args.size(); ++where.command) {
    const WrittenOption option = SplitOption(args[where.command]);
    if (option.name != "--db" && option.name != "--server") break;
    const auto value = OptionValue(option, args, where.command, namesOption, Quoted, error);
    if (!value) return std::nullopt;
    std::optional<std::string>& given = option.name == "--db" ? where.db : where.server;
    if (given) {
      error = option.name + " is given twice";
      return std::nullopt;
    }
    given = value;
  }
  return where;
}

// What stops the command before any store is opened: the options of `where` together, no command,
// an empty file name or a server that cannot be named so (`db` is the file read, empty for a
// server); nothing when it can go on.
std::optional<std::string> WhereProblem(const Where& where, const std::string& db,
                                        std::size_t argumentCount) {
  if (where.db && where.server) return "--db and --server cannot be combined";
  if (where.command >= argumentCount) {
    return "a command is needed: list, show, stats, export, report, import or init";
  }
  if (where.server && where.server->empty()) return "--server needs a connection string";
  if (!where.server && db.empty()) return "--db needs a file name";
  if (where.server) {
    if (const auto problem = ConnectionProblem(*where.server)) return "--server: " + *problem;
  }
  return std::nullopt;
}

// The store a command reads: the file, read only, or the records server.
struct Source {
  std::string db;  // the file; empty for a records server
  std::optional<std::string> server;
  ServerStore onServer;
  std::shared_ptr<RecordStore> store;
};

Source OpenSource(const std::string& db, const std::optional<std::string>& server,
                  std::ostream& err) {
  Source source{db, server, {}, nullptr};
  if (server) {
    source.onServer = MakeServerStore(*server, {});
    source.store = source.onServer.store;
  } else {
    source.store = std::make_shared<SqliteRecordStore>(
        db, OpenMode::ReadOnly,
        SqliteStoreOptions{kDefaultBusyWait, [&err](const std::string& line) {
                             err << kProgram << ": note: " << EscapeControls(line) << '\n';
                           }});
  }
  return source;
}

// `init` at args[at]: the records server's tables.
int InitCommand(const Source& source, const std::vector<std::string>& args, std::size_t at,
                std::ostream& out, std::ostream& err) {
  if (!source.server) {
    return UsageError(
        "init makes a records server's tables (--server URI); the station makes "
        "its records file itself",
        err);
  }
  if (at + 1 != args.size()) return UsageError("init takes no options", err);
  std::string line;
  const bool made = InitServer(*source.server, line);
  (made ? out : err) << (made ? "" : std::string(kProgram) + ": ") << line << '\n';
  return made ? kExitDone : kExitFileProblem;
}

// `import FILE` at args[at]: into the server's store, or the file opened for writing.
int ImportCommand(Source& source, const std::vector<std::string>& args, std::size_t at,
                  std::ostream& out, std::ostream& err) {
  if (at + 2 != args.size()) return UsageError("import takes one file", err);
  const std::string& db = source.db;
  if (source.server) {
    return Import(
        *source.store, [&] { return "records server " + source.onServer.shown; }, db, args[at + 1],
        out, err);
  }
  SqliteRecordStore file(db, OpenMode::ReadWrite);
  return Import(
      file, [&] { return file.CurrentFile().string(); }, db, args[at + 1], out, err);
}

// What the commands that read records were given: the record `show` shows, and the options.
struct ReadingOptions {
  std::optional<std::int64_t> id;
  std::map<std::string, std::string> values;
};

// The options of the command at args[at]; nothing, with the usage line in `error`, when refused.
std::optional<ReadingOptions> ReadReadingOptions(const std::vector<std::string>& args,
                                                 std::size_t at, std::string& error) {
  const std::string& command = args[at];
  std::vector<std::string> allowed = {"--since",   "--until",   "--verdict", "--host",
                                      "--station", "--product", "--serial"};
  std::vector<std::string> flags;
  std::size_t from = at + 1;
  ReadingOptions options;
  if (command == "show") {
    if (at + 1 >= args.size() || args[at + 1].rfind("--", 0) == 0) {
      error = "show takes one record number";
      return std::nullopt;
    }
    options.id = PositiveNumber(args[at + 1]);
    if (!options.id) {
      error = Quoted(args[at + 1]) + " is not a record number";
      return std::nullopt;
    }
    allowed.clear();
    flags = {"--detail"};
    from = at + 2;
  } else if (command == "list") {
    allowed.emplace_back("--limit");
  } else if (command == "stats") {
    allowed.emplace_back("--by");
  } else if (command == "export") {
    allowed.emplace_back("--format");
  } else if (command == "report") {
    allowed.emplace_back("--html");
  } else {
    error = "unknown command ";  // built up in place: GCC 12 misreads "..." + a temporary at -O3
    error += Quoted(command);
    return std::nullopt;
  }
  auto values = OptionValues(args, from, allowed, flags, error);
  if (!values) {
    error =
        command == "show" ? "show takes one record number and --detail" : command + ": " + error;
    return std::nullopt;
  }
  options.values = std::move(*values);
  return options;
}

int ShowCommand(const Source& source, const ReadingOptions& options, std::ostream& out,
                std::ostream& err) {
  const auto record = source.store->Get(*options.id);
  if (!record.value) return Problem(record, source.db, err);
  PrintRecord(*record.value, out, options.values.count("--detail") != 0);
  return Done(source.db, err);
}

int ListCommand(const Source& source, const RecordFilter& filter, std::ostream& out,
                std::ostream& err) {
  const auto summaries = source.store->List(filter);
  if (!summaries.value) return Problem(summaries, source.db, err);
  PrintListing(*summaries.value, out);
  return Done(source.db, err);
}

int StatsCommand(const Source& source, const RecordFilter& filter,
                 const std::map<std::string, std::string>& values, std::ostream& out,
                 std::ostream& err) {
  static const std::map<std::string, StatsGrouping> kGroupings = {
      {"day", StatsGrouping::Day},         {"stage", StatsGrouping::Stage},
      {"line", StatsGrouping::Line},       {"host", StatsGrouping::Host},
      {"product", StatsGrouping::Product}, {"failure", StatsGrouping::Failure},
      {"station", StatsGrouping::Station}};
  StatsGrouping grouping = StatsGrouping::Totals;
  if (const auto it = values.find("--by"); it != values.end()) {
    const auto found = kGroupings.find(it->second);
    if (found == kGroupings.end()) {
      return UsageError(
          "--by: \"" + it->second + "\" is not day, stage, line, host, product, failure or station",
          err);
    }
    grouping = found->second;
  }
  const auto printed = PrintStats(*source.store, filter, grouping, out);
  if (!printed.value) return Problem(printed, source.db, err);
  return Done(source.db, err);
}

int ReportCommand(const Source& source, const RecordFilter& filter,
                  const std::map<std::string, std::string>& values, std::ostream& out,
                  std::ostream& err) {
  const auto html = values.find("--html");
  if (html == values.end()) return UsageError("report needs --html FILE", err);
  if (html->second.empty()) return UsageError("--html needs a file name", err);
  // The whole page is made before the file is touched: a store that cannot be read leaves an
  // older page as it was.
  const auto page = ReportPage(
      *source.store,
      ReportRequest{filter, source.server ? "records server " + source.onServer.shown : source.db,
                    FormatUtc(std::chrono::system_clock::now())});
  if (!page.value) return Problem(page, source.db, err);
  if (const auto problem = WriteWholeFile(html->second, *page.value)) {
    err << kProgram << ": " << EscapeControls(*problem) << '\n';
    return kExitFileProblem;
  }
  out << "Report written to " << html->second << '\n';
  return Done(source.db, err);
}

int ExportCommand(const Source& source, const RecordFilter& filter,
                  const std::map<std::string, std::string>& values, std::ostream& out,
                  std::ostream& err) {
  const std::string format = values.count("--format") != 0 ? values.at("--format") : "jsonl";
  if (format != "jsonl" && format != "csv") {
    return UsageError("--format: \"" + format + "\" is not csv or jsonl", err);
  }
  // Streamed: one record in memory at a time. The CSV's header waits for the first record so that
  // a file that cannot be read prints nothing.
  const bool csv = format == "csv";
  CsvColumns columns = CsvColumns::Runs;
  if (csv) {
    const auto boards = source.store->Boards({});
    if (!boards.value) return Problem(boards, source.db, err);
    if (boards.value->boards != 0) columns = CsvColumns::WithProduction;
  }
  bool headed = false;
  const auto exported = source.store->Export(filter, !csv, [&](const RunRecord& record) {
    if (csv) {
      if (!headed) CsvHeader(out, columns);
      headed = true;
      CsvRow(record, out, columns);
    } else {
      out << RecordJson(record) << '\n';
    }
  });
  if (!exported.value) return Problem(exported, source.db, err);
  if (csv && !headed) CsvHeader(out, columns);
  return Done(source.db, err);
}

// show, list, stats, report and export: all but `show` read through the filter.
int ReadingCommand(const Source& source, const std::string& command, const ReadingOptions& options,
                   std::ostream& out, std::ostream& err) {
  if (command == "show") return ShowCommand(source, options, out, err);
  std::string error;
  const auto filter = Filter(options.values, error);
  if (!filter) return UsageError(error, err);
  if (command == "list") return ListCommand(source, *filter, out, err);
  if (command == "stats") return StatsCommand(source, *filter, options.values, out, err);
  if (command == "report") return ReportCommand(source, *filter, options.values, out, err);
  return ExportCommand(source, *filter, options.values, out, err);
}

}  // namespace

int RunRecordsTool(const std::vector<std::string>& args, const std::string& defaultDb,
                   std::ostream& out, std::ostream& err) {
  if (AsksForHelp(args)) {
    out << RecordsToolUsage(kProgram);
    return kExitDone;
  }
  // Where the records are: --db FILE (by default the production station's file) or --server URI.
  std::string error;
  const auto where = ReadWhere(args, error);
  if (!where) return UsageError(error, err);
  const std::string db = where->server ? std::string() : where->db.value_or(defaultDb);
  if (const auto problem = WhereProblem(*where, db, args.size())) {
    return UsageError(*problem, err);
  }
  // A Windows without winsqlite3.dll: no records file can be opened at all.
  if (const auto& missing = sqlite::LoadedSqlite().problem; missing && !where->server) {
    err << kProgram << ": records files cannot be read or written: " << *missing << '\n';
    return kExitFileProblem;
  }
  Source source = OpenSource(db, where->server, err);
  const std::string& command = args[where->command];
  if (command == "init") return InitCommand(source, args, where->command, out, err);
  if (command == "import") return ImportCommand(source, args, where->command, out, err);
  const auto options = ReadReadingOptions(args, where->command, error);
  if (!options) return UsageError(error, err);
  return ReadingCommand(source, command, *options, out, err);
}

std::string RecordsToolUsage(const std::string& program) {
  return "usage: " + program +
         " [--db FILE | --server URI] COMMAND [OPTIONS]\n"
         "  list   [FILTERS] [--limit N]\n"
         "         the records, newest first by start time (the N most recent with --limit)\n"
         "  show N [--detail]\n"
         "         the record N, then its result pane exactly as it stood (and with --detail\n"
         "         the detail pane's lines of the run)\n"
         "  stats  [FILTERS] [--by day|stage|line|host|product|failure|station]\n"
         "         runs, passes, fails and yield; per UTC day, host, product ID or station (in a\n"
         "         station's own file, its host); fails per stage; per line of the cable, the "
         "runs\n"
         "         that found it stuck and the Fast DIO tests that saw it wrong; the failing runs\n"
         "         by their first failing stage, most frequent first; with production runs,\n"
         "         first-pass and final yield of the boards, retests and the boards never passed\n"
         "  export [FILTERS] [--format csv|jsonl]\n"
         "         one row (csv) or one JSON object (jsonl, the default) per record\n"
         "  report --html FILE [FILTERS]\n"
         "         a page to open in any browser, offline: yield per day, failures by first\n"
         "         failing stage, the 32 lines by port, yield per station and product, the\n"
         "         most recent failed runs\n"
         "  import FILE\n"
         "         the records of a JSONL file (an export, or a side file of records the\n"
         "         station could not save or the server refused) into --db's file or\n"
         "         --server's database; a record already there is kept once\n"
         "  init   (with --server) makes the records tables on the server, or brings them up to\n"
         "         this version, and gives the roles records_writer (stations: add records) and\n"
         "         records_reader (reading) exactly their rights; run it as the tables' owner\n"
         "FILTERS: --since DATE, --until DATE, --verdict PASS|FAIL, --host NAME,\n"
         "--station NAME (the name it forwards under; in a station's own file, its host),\n"
         "--product ID (0x6A40, or unknown), --serial S (one board's runs). DATE is YYYY-MM-DD (a "
         "whole UTC day) or ISO 8601\n"
         "such as 2026-12-16T08:30:00+01:00, years 0000 to 9999.\n"
         "--db defaults to the production station's records file. --server takes a PostgreSQL\n"
         "connection string or URI (postgresql://user@host/records); the password is best kept\n"
         "in ~/.pgpass, never on a command line.\n"
         "Exit status: 0 done, 2 a missing, unreadable or damaged file or server, no such\n"
         "record, a page that cannot be written or lines of an import that are not records, 64 a\n"
         "bad command line.\n"
         "--version alone prints the program's version.\n";
}

}  // namespace station::records
