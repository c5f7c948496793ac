#include "records/tool/records_tool.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "records/outcome_names.h"
#include "records/record_json.h"
#include "records/record_time.h"
#include "records/record_uuid.h"
#include "records/report/report_page.h"
#include "records/server/server_store.h"
#include "records/shown_text.h"
#include "records/sqlite/sqlite_record_store.h"
#include "records/tool/record_export.h"
#include "records/tool/record_stats.h"
#include "records/tool/record_text.h"
#include "records/tool/whole_file.h"

namespace station::records {

namespace {

constexpr const char* kProgram = "fast-production-test-records";

// A command's options as NAME VALUE pairs (or NAME=VALUE), each at most once; `flags` take no
// value.
std::optional<std::map<std::string, std::string>> OptionValues(
    const std::vector<std::string>& args, std::size_t from, const std::vector<std::string>& allowed,
    const std::vector<std::string>& flags, std::string& error) {
  std::map<std::string, std::string> values;
  for (std::size_t i = from; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    const bool flag = std::find(flags.begin(), flags.end(), name) != flags.end();
    if (!flag && std::find(allowed.begin(), allowed.end(), name) == allowed.end()) {
      error = "unexpected argument \"" + args[i] + "\"";
      return std::nullopt;
    }
    if (values.count(name) != 0) {
      error = name + " is given twice";
      return std::nullopt;
    }
    if (flag) {
      if (value) {
        error = name + " takes no value";
        return std::nullopt;
      }
      value = "";
    }
    if (!value) {
      if (i + 1 >= args.size()) {
        error = name + " needs a value";
        return std::nullopt;
      }
      // An option forgotten, not a value; such a value can be given as NAME=VALUE.
      const std::string next = args[i + 1].substr(0, args[i + 1].find('='));
      if (std::find(allowed.begin(), allowed.end(), next) != allowed.end() ||
          std::find(flags.begin(), flags.end(), next) != flags.end()) {
        error = name + " needs a value, not the option \"" + args[i + 1] + "\"";
        return std::nullopt;
      }
      value = args[++i];
    }
    values[name] = *value;
  }
  return values;
}

// Digits only, 1 or more, within 64 bits.
std::optional<std::int64_t> PositiveNumber(const std::string& text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  std::int64_t value = 0;
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (problem != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
  return value;
}

// "0x6A40" (as the window shows it) or "27200"; "unknown" (a board that did not answer) is the
// caller's.
std::optional<std::uint32_t> ProductId(const std::string& text) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* first = text.data() + (hex ? 2 : 0);
  const char* last = text.data() + text.size();
  std::uint32_t value = 0;
  const auto [end, problem] = std::from_chars(first, last, value, hex ? 16 : 10);
  if (first == last || problem != std::errc() || end != last) return std::nullopt;
  return value;
}

// The filter from --since, --until, --verdict, --host, --station, --product and --limit; empty (and
// the error set) when one of them is not understood.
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
  return kToolFileProblem;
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
  return kToolOk;
}

int UsageError(const std::string& message, std::ostream& err) {
  err << kProgram << ": " << EscapeControls(message) << " (see --help)\n";
  return kToolUsage;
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
    if (batch.size() >= kImportBatch && !flush()) return kToolFileProblem;
  }
  if (!flush()) return kToolFileProblem;
  out << "Imported " << added << " records into " << into() << " (" << known << " already there";
  if (refused != 0) out << ", " << refused << " lines not records";
  out << ")\n";
  return refused == 0 ? kToolOk : kToolFileProblem;
}

}  // namespace

int RunRecordsTool(const std::vector<std::string>& args, const std::string& defaultDb,
                   std::ostream& out, std::ostream& err) {
  // --help anywhere (`list --help` as well) prints the help.
  if (std::find_if(args.begin(), args.end(), [](const std::string& arg) {
        return arg == "--help" || arg == "-h";
      }) != args.end()) {
    out << RecordsToolUsage(kProgram);
    return kToolOk;
  }
  // Where the records are: --db FILE (by default the production station's file) or --server URI.
  std::optional<std::string> given;
  std::optional<std::string> server;
  std::size_t at = 0;
  for (; at < args.size(); ++at) {
    const std::string& arg = args[at];
    std::string name = arg;
    std::optional<std::string> value;
    if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
    }
    if (name != "--db" && name != "--server") break;
    if (!value) {
      if (at + 1 >= args.size()) return UsageError(name + " needs a value", err);
      const std::string next = args[at + 1].substr(0, args[at + 1].find('='));
      if (next == "--db" || next == "--server" || next == "--help" || next == "-h") {
        return UsageError(name + " needs a value, not the option \"" + args[at + 1] + "\"", err);
      }
      value = args[++at];
    }
    std::optional<std::string>& where = name == "--db" ? given : server;
    if (where) return UsageError(name + " is given twice", err);
    where = value;
  }
  if (given && server) return UsageError("--db and --server cannot be combined", err);
  const std::string db = server ? std::string() : given.value_or(defaultDb);
  if (at >= args.size()) {
    return UsageError("a command is needed: list, show, stats, export, report, import or init",
                      err);
  }
  if (server && server->empty()) return UsageError("--server needs a connection string", err);
  if (!server && db.empty()) return UsageError("--db needs a file name", err);
  if (server) {
    if (const auto problem = ConnectionProblem(*server)) {
      return UsageError("--server: " + *problem, err);
    }
  }
  const std::string command = args[at];
  std::string error;
  ServerStore onServer;
  std::shared_ptr<RecordStore> store;
  if (server) {
    onServer = MakeServerStore(*server, {});
    store = onServer.store;
  } else {
    store = std::make_shared<SqliteRecordStore>(
        db, OpenMode::ReadOnly,
        SqliteStoreOptions{kDefaultBusyWait, [&](const std::string& line) {
                             err << kProgram << ": note: " << EscapeControls(line) << '\n';
                           }});
  }

  if (command == "init") {
    if (!server) {
      return UsageError(
          "init makes a records server's tables (--server URI); the station makes "
          "its records file itself",
          err);
    }
    if (at + 1 != args.size()) return UsageError("init takes no options", err);
    std::string line;
    const bool made = InitServer(*server, line);
    (made ? out : err) << (made ? "" : std::string(kProgram) + ": ") << line << '\n';
    return made ? kToolOk : kToolFileProblem;
  }
  if (command == "import") {
    if (at + 2 != args.size()) return UsageError("import takes one file", err);
    if (server) {
      return Import(
          *store, [&] { return "records server " + onServer.shown; }, db, args[at + 1], out, err);
    }
    SqliteRecordStore file(db, OpenMode::ReadWrite);
    return Import(
        file, [&] { return file.CurrentFile().string(); }, db, args[at + 1], out, err);
  }

  std::vector<std::string> allowed = {"--since", "--until",   "--verdict",
                                      "--host",  "--station", "--product"};
  std::vector<std::string> flags;
  std::size_t from = at + 1;
  std::optional<std::int64_t> id;
  if (command == "show") {
    if (at + 1 >= args.size() || args[at + 1].rfind("--", 0) == 0) {
      return UsageError("show takes one record number", err);
    }
    id = PositiveNumber(args[at + 1]);
    if (!id) return UsageError("\"" + args[at + 1] + "\" is not a record number", err);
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
    return UsageError("unknown command \"" + command + "\"", err);
  }
  const auto values = OptionValues(args, from, allowed, flags, error);
  if (!values) {
    return UsageError(
        command == "show" ? "show takes one record number and --detail" : command + ": " + error,
        err);
  }

  if (command == "show") {
    const auto record = store->Get(*id);
    if (!record.value) return Problem(record, db, err);
    PrintRecord(*record.value, out, values->count("--detail") != 0);
    return Done(db, err);
  }

  const auto filter = Filter(*values, error);
  if (!filter) return UsageError(error, err);

  if (command == "list") {
    const auto summaries = store->List(*filter);
    if (!summaries.value) return Problem(summaries, db, err);
    PrintListing(*summaries.value, out);
    return Done(db, err);
  }
  if (command == "stats") {
    static const std::map<std::string, StatsGrouping> kGroupings = {
        {"day", StatsGrouping::Day},         {"stage", StatsGrouping::Stage},
        {"line", StatsGrouping::Line},       {"host", StatsGrouping::Host},
        {"product", StatsGrouping::Product}, {"failure", StatsGrouping::Failure},
        {"station", StatsGrouping::Station}};
    StatsGrouping grouping = StatsGrouping::Totals;
    if (const auto it = values->find("--by"); it != values->end()) {
      const auto found = kGroupings.find(it->second);
      if (found == kGroupings.end()) {
        return UsageError("--by: \"" + it->second +
                              "\" is not day, stage, line, host, product, failure or station",
                          err);
      }
      grouping = found->second;
    }
    const auto printed = PrintStats(*store, *filter, grouping, out);
    if (!printed.value) return Problem(printed, db, err);
    return Done(db, err);
  }
  if (command == "report") {
    const auto html = values->find("--html");
    if (html == values->end()) return UsageError("report needs --html FILE", err);
    if (html->second.empty()) return UsageError("--html needs a file name", err);
    // The whole page is made before the file is touched: a store that cannot be read leaves an
    // older page as it was.
    const auto page =
        ReportPage(*store, ReportRequest{*filter, server ? "records server " + onServer.shown : db,
                                         FormatUtc(std::chrono::system_clock::now())});
    if (!page.value) return Problem(page, db, err);
    if (const auto problem = WriteWholeFile(html->second, *page.value)) {
      err << kProgram << ": " << EscapeControls(*problem) << '\n';
      return kToolFileProblem;
    }
    out << "Report written to " << html->second << '\n';
    return Done(db, err);
  }
  const std::string format = values->count("--format") != 0 ? values->at("--format") : "jsonl";
  if (format != "jsonl" && format != "csv") {
    return UsageError("--format: \"" + format + "\" is not csv or jsonl", err);
  }
  // Streamed: one record in memory at a time. The CSV's header waits for the first record so that
  // a file that cannot be read prints nothing.
  const bool csv = format == "csv";
  bool headed = false;
  const auto exported = store->Export(*filter, !csv, [&](const RunRecord& record) {
    if (csv) {
      if (!headed) CsvHeader(out);
      headed = true;
      CsvRow(record, out);
    } else {
      out << RecordJson(record) << '\n';
    }
  });
  if (!exported.value) return Problem(exported, db, err);
  if (csv && !headed) CsvHeader(out);
  return Done(db, err);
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
         "         by their first failing stage, most frequent first\n"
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
         "         this version\n"
         "FILTERS: --since DATE, --until DATE, --verdict PASS|FAIL, --host NAME,\n"
         "--station NAME (the name it forwards under; in a station's own file, its host),\n"
         "--product ID (0x6A40, or unknown). DATE is YYYY-MM-DD (a whole UTC day) or ISO 8601\n"
         "such as 2026-12-16T08:30:00+01:00, years 0000 to 9999.\n"
         "--db defaults to the production station's records file. --server takes a PostgreSQL\n"
         "connection string or URI (postgresql://user@host/records); the password is best kept\n"
         "in ~/.pgpass, never on a command line.\n"
         "Exit status: 0 done, 2 a missing, unreadable or damaged file or server, no such\n"
         "record, a page that cannot be written or lines of an import that are not records, 64 a\n"
         "bad command line.\n";
}

}  // namespace station::records
