/*
 * Turns a program's arguments into options in three steps: a table ties each option name to a
 * setter or a flag's address, each argument is looked up there and stored, and the options read
 * are then checked against each other. The setters write straight into the StationOptions and the
 * error string that ParseCommandLine owns, so both must outlive the table. The first refusal ends
 * the parse, and the caller gets either options or one error line. The usage text is written
 * separately and must be kept in step by hand.
 */
#include "programs/command_line.h"

#include <functional>
#include <map>
#include <set>

#include "log/text_format.h"
#include "text/number_text.h"
#include "text/option_text.h"

namespace station {

namespace {

constexpr std::size_t kShownArgumentLength = 60;

// Reads test numbers in the order given, which becomes the execute order. The first bad or
// repeated item refuses the whole list, with the reason in `error`.
std::optional<std::vector<int>> ParseTestList(const std::string& text, std::string& error) {
  std::vector<int> tests;
  std::set<int> seen;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    // For the last item `comma` is npos, and the huge count makes substr stop at the end of the
    // text. "2,0" gives "2" (start 0, comma 1), then "0" (start 2, no comma). A trailing comma
    // leaves an empty last item, which is checked like the others.
    const std::string item = text.substr(start, comma - start);
    const auto number = ReadDigits<int>(item, 0, 3);
    if (!number) {
      error = "--list: " + QuoteArgument(item) + " is not a test number 0..3";
      return std::nullopt;
    }
    // `seen` serves only to find repeats, because a set would lose the order that `tests` keeps.
    if (!seen.insert(*number).second) {
      error = "--list: test " + item + " is listed twice";
      return std::nullopt;
    }
    tests.push_back(*number);
    if (comma == std::string::npos) return tests;
    start = comma + 1;
  }
}

// Sets its option from the value given; false, with the error set, when the value is refused.
using Setter = std::function<bool(const std::string&)>;

// An option that takes a value, and a flag. A run option ("action") needs --headless.
struct ValueOption {
  bool action = false;
  Setter set;
};
struct FlagOption {
  bool action = false;
  // Points into the StationOptions being filled. ReadArguments writes through it without a null
  // check, so each entry in the table must give a target.
  bool* set = nullptr;
};

// The options a program takes, each setting its part of the options read.
struct OptionTable {
  std::map<std::string, ValueOption> values;
  std::map<std::string, FlagOption> flags;

  // Whether an argument names one of them: "--records --no-records" is an option forgotten, not a
  // file named "--no-records".
  bool Names(const std::string& argument) const {
    // "-h" is tested apart because the table holds only "--help". Options erased for a program no
    // longer count as names here.
    const std::string name = NameBeforeValue(argument);
    return argument == "-h" || flags.count(name) != 0 || values.count(name) != 0;
  }
};

// The setter keeps a reference to `field`, which must live as long as the setter does. An empty
// value is accepted; StoredNonEmpty is for options where it is not.
Setter Stored(std::optional<std::string>& field) {
  return [&field](const std::string& value) {
    field = value;
    return true;
  };
}

// A value that cannot be empty; `needs` says what it is.
Setter StoredNonEmpty(std::optional<std::string>& field, const char* name, const char* needs,
                      std::string& error) {
  // `name` and `needs` are kept as bare pointers, so they must outlive the setter; the table
  // passes string literals.
  return [&field, &error, name, needs](const std::string& value) {
    if (value.empty()) {
      error = std::string(name) + " needs " + needs;
      return false;
    }
    field = value;
    return true;
  };
}

// A setter for a whole number within low..high, both ends included. `assign` runs only after the
// check, so a refused value changes no option: "--clock 50" gives `--clock: "50" is not a number
// 1..40`.
Setter Bounded(std::string& error, const char* name, int low, int high,
               std::function<void(int)> assign) {
  return [&error, name, low, high, assign = std::move(assign)](const std::string& value) {
    const auto number = ReadDigits<int>(value, low, high);
    if (!number) {
      error = std::string(name) + ": " + QuoteArgument(value) + " is not a number " +
              std::to_string(low) + ".." + std::to_string(high);
      return false;
    }
    assign(*number);
    return true;
  };
}

// Builds the table for one program. Its entries hold references and pointers into `options` and
// `error`, so the caller must not move or destroy either while the table is in use.
OptionTable StationOptionTable(StationProgram program, StationOptions& options,
                               std::string& error) {
  // The lambdas below capture this by reference and run after the function has returned. That
  // works because it is itself a reference, so they reach the caller's `options.actions`.
  HeadlessActions& actions = options.actions;
  OptionTable table;
  table.values = {
      {"--scenario", {false, Stored(options.scenarioFile)}},
      {"--screenshot", {false, Stored(options.screenshotFile)}},
      {"--records",
       {false, StoredNonEmpty(options.recordsFile, "--records", "a file name", error)}},
      {"--records-server",
       {false, StoredNonEmpty(options.recordsServer, "--records-server",
                              "a connection string or URI", error)}},
      {"--station", {false, StoredNonEmpty(options.station, "--station", "a name", error)}},
      {"--clock", {true, Bounded(error, "--clock", 1, 40, [&](int n) { actions.clockMHz = n; })}},
      {"--list",
       {true,
        [&](const std::string& v) {
          auto tests = ParseTestList(v, error);
          // The list is replaced only when all of the text was read.
          if (tests) actions.list = std::move(*tests);
          return tests.has_value();
        }}},
      {"--single", {true, Bounded(error, "--single", 0, 3, [&](int n) { actions.single = n; })}},
      {"--runs", {true, Bounded(error, "--runs", 1, 999999999, [&](int n) { actions.runs = n; })}},
      {"--detail", {true, Stored(actions.detailFile)}},
      {"--settings",
       {false, StoredNonEmpty(options.settingsFile, "--settings", "a file name", error)}},
      {"--serial", {true, StoredNonEmpty(actions.serial, "--serial", "a serial", error)}},
      {"--operator", {true, StoredNonEmpty(actions.operatorName, "--operator", "a name", error)}},
  };
  table.flags = {
      {"--help", {false, &options.help}},
      {"--version", {false, &options.version}},
      {"--headless", {false, &options.headless}},
      {"--no-records", {false, &options.noRecords}},
      {"--check-dio-config", {true, &actions.checkDioConfig}},
      {"--check-slow-dio", {true, &actions.checkSlowDio}},
      {"--check-fifo-size", {true, &actions.checkFifoSize}},
      {"--verbose-log", {true, &actions.verboseLog}},
  };
  if (program == StationProgram::Production) {
    // Real boards, and records where the settings say.
    for (const char* simulatedOnly : {"--scenario", "--screenshot", "--records", "--records-server",
                                      "--station", "--settings"}) {
      // Once erased, these are refused as unknown options by ReadArguments, so the checks on them
      // in CombinationProblem can only apply to the simulated program.
      table.values.erase(simulatedOnly);
    }
    table.flags.erase("--no-records");
  }
  return table;
}

// What reading every argument came to: the refusal, or whether a run option was among them.
struct ArgumentsRead {
  std::optional<std::string> refusal;
  bool anyAction = false;
};

// Each argument through `table`, which writes what it reads into the options and a refused
// value's reason into `error`.
ArgumentsRead ReadArguments(const std::vector<std::string>& args, const OptionTable& table,
                            std::string& error) {
  ArgumentsRead read;
  // Holds names without their values, so a repeated option is refused even when its values differ.
  std::set<std::string> given;
  const auto refuse = [&read](std::string message) {
    read.refusal = std::move(message);
    return read;
  };
  const auto namesOption = [&table](const std::string& argument) { return table.Names(argument); };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& written = args[i];
    // "-h" becomes "--help" before the lookup, so "-h --help" counts as the same option given
    // twice.
    const WrittenOption option = SplitOption(written == "-h" ? std::string("--help") : written);
    // A flag takes no value.
    const auto flag = option.value ? table.flags.end() : table.flags.find(option.name);
    const auto valueOption = table.values.find(option.name);
    // A flag written with a value attached also ends here, since its lookup was skipped above.
    if (flag == table.flags.end() && valueOption == table.values.end()) {
      std::string message = "unknown option ";  // built in steps: see QuoteArgument
      message += QuoteArgument(written);
      return refuse(std::move(message));
    }
    if (!given.insert(option.name).second) return refuse(option.name + " is given twice");
    if (flag != table.flags.end()) {
      *flag->second.set = true;
      read.anyAction = read.anyAction || flag->second.action;
      continue;
    }
    // A value may stand in the next argument, so OptionValue gets `args` and `i` as well as the
    // option itself.
    const auto value = OptionValue(option, args, i, namesOption, QuoteArgument, error);
    // Whichever of the two steps fails, its reason is in `error`; the setter is not called without
    // a value.
    if (!value || !valueOption->second.set(*value)) return refuse(error);
    read.anyAction = read.anyAction || valueOption->second.action;
  }
  return read;
}

// Options that were each read but cannot go together; nothing when they can.
std::optional<std::string> CombinationProblem(const StationOptions& options, bool anyAction) {
  if (options.noRecords && options.recordsFile) {
    return "--records and --no-records cannot be combined";
  }
  if (options.noRecords && options.recordsServer) {
    return "--records-server forwards the records the station keeps; it cannot be combined with "
           "--no-records";
  }
  if (options.station && !options.recordsServer) {
    return "--station names the station on a records server: it needs --records-server";
  }
  // `anyAction` comes from the arguments because the options alone cannot tell: "--runs 1" leaves
  // `runs` at its default, yet still needs --headless.
  if (anyAction && !options.headless) return "the run options need --headless";
  if (options.headless && options.screenshotFile) {
    return "--screenshot shows the window; it cannot be combined with --headless";
  }
  return std::nullopt;
}

}  // namespace

ParsedCommandLine ParseCommandLine(StationProgram program, const std::vector<std::string>& args) {
  StationOptions options;
  std::string error;
  // `options` and `error` are declared first because the table refers to both.
  const OptionTable table = StationOptionTable(program, options, error);
  const ArgumentsRead read = ReadArguments(args, table, error);
  if (read.refusal) return ParsedCommandLine{std::nullopt, *read.refusal};
  // Help and version skip the combination checks, so "--help --clock 5" is accepted without
  // --headless. A refused argument still comes first: "--help" beside an unknown option is an
  // error.
  if (options.help || options.version) return ParsedCommandLine{options, {}};
  if (auto problem = CombinationProblem(options, read.anyAction)) {
    return ParsedCommandLine{std::nullopt, std::move(*problem)};
  }
  return ParsedCommandLine{options, {}};
}

std::string QuoteArgument(const std::string& argument) {
  std::string quoted = "\"";  // built up in place: GCC 12 misreads "..." + a temporary at -O3
  // The quotes are added after the cut, so a shortened argument still gets its closing quote.
  quoted += Shortened(argument, kShownArgumentLength);
  quoted += '"';
  return quoted;
}

// The ranges, defaults and exit statuses in this text are typed out. A change to a limit in
// StationOptionTable, to a default in HeadlessActions or to an exit status must be repeated here.
std::string UsageText(StationProgram program, const std::string& name) {
  const bool simulated = program == StationProgram::Simulated;
  std::string text = "usage: " + name +
                     (simulated ? " [--scenario FILE] [RECORDS] [--screenshot FILE.png]\n" : "\n");
  text += "       " + name + (simulated ? " [--scenario FILE] [RECORDS]" : "") +
          " --headless [ACTIONS]\n";
  // These lines cover options that the production program's table drops; those after the block are
  // printed for both programs.
  if (simulated) {
    text +=
        "  --records FILE      keep the run records in FILE (default: records-simulated.sqlite in "
        "the user's application data folder)\n"
        "  --no-records        keep no run records\n"
        "  --records-server URI  forward each record to this PostgreSQL server as well (a libpq\n"
        "                      connection string or URI; keep the password in ~/.pgpass)\n"
        "  --station NAME      the station's name on the records server (default: the host name)\n"
        "  --settings FILE     the station's settings from FILE (the settings file's form), for "
        "its\n"
        "                      [production] section\n";
  }
  text +=
      "  --clock MHZ         move the clock slider to MHZ (1..40)\n"
      "  --list N[,N...]     move these tests (0..3, each once), in this order, from \"available "
      "tests\" to \"execute order\"\n"
      "  --check-dio-config  --check-slow-dio  --check-fifo-size  --verbose-log   tick that box\n"
      "  --single N          click RunSingleTest with TestNumber N (0..3); default: click \"Run "
      "all steps in listed sequence\"\n"
      "  --runs K            click K times (default 1), each once the previous run has ended and "
      "a detection tick has run\n"
      "  --detail FILE       write the detail pane's lines to FILE at the end\n"
      "  --serial S          production mode: scan S as the board's serial before each click\n"
      "  --operator NAME     production mode: the operator's name, when the settings ask for it\n"
      "  --version           print the program's version\n";
  text += simulated ? "Exit status: 0 PASS, 1 FAIL, 2 no run started or a bad scenario file, 64 a "
                      "bad command line.\n"
                    : "Exit status: 0 PASS, 1 FAIL, 2 no run started, 64 a bad command line.\n";
  return text;
}

}  // namespace station
