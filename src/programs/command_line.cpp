#include "programs/command_line.h"

#include <functional>
#include <map>
#include <set>

#include "log/text_format.h"
#include "text/number_text.h"

namespace station {

namespace {

constexpr std::size_t kShownArgumentLength = 60;

std::optional<std::vector<int>> ParseTestList(const std::string& text, std::string& error) {
  std::vector<int> tests;
  std::set<int> seen;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    const std::string item = text.substr(start, comma - start);
    const auto number = ReadDigits<int>(item, 0, 3);
    if (!number) {
      error = "--list: " + QuoteArgument(item) + " is not a test number 0..3";
      return std::nullopt;
    }
    if (!seen.insert(*number).second) {
      error = "--list: test " + item + " is listed twice";
      return std::nullopt;
    }
    tests.push_back(*number);
    if (comma == std::string::npos) return tests;
    start = comma + 1;
  }
}

}  // namespace

ParsedCommandLine ParseCommandLine(StationProgram program, const std::vector<std::string>& args) {
  StationOptions options;
  std::string error;
  bool anyAction = false;
  std::set<std::string> given;

  using Setter = std::function<bool(const std::string&)>;
  const auto bounded = [&](const char* name, int low, int high, auto assign) -> Setter {
    return [&error, name, low, high, assign](const std::string& value) {
      const auto number = ReadDigits<int>(value, low, high);
      if (!number) {
        error = std::string(name) + ": " + QuoteArgument(value) + " is not a number " +
                std::to_string(low) + ".." + std::to_string(high);
        return false;
      }
      assign(*number);
      return true;
    };
  };
  struct ValueOption {
    bool action;
    Setter set;
  };
  std::map<std::string, ValueOption> valueOptions = {
      {"--scenario",
       {false, [&](const std::string& v) { return (options.scenarioFile = v), true; }}},
      {"--screenshot",
       {false, [&](const std::string& v) { return (options.screenshotFile = v), true; }}},
      {"--records",
       {false,
        [&](const std::string& v) {
          if (v.empty()) {
            error = "--records needs a file name";
            return false;
          }
          options.recordsFile = v;
          return true;
        }}},
      {"--records-server",
       {false,
        [&](const std::string& v) {
          if (v.empty()) {
            error = "--records-server needs a connection string or URI";
            return false;
          }
          options.recordsServer = v;
          return true;
        }}},
      {"--station",
       {false,
        [&](const std::string& v) {
          if (v.empty()) {
            error = "--station needs a name";
            return false;
          }
          options.station = v;
          return true;
        }}},
      {"--clock", {true, bounded("--clock", 1, 40, [&](int n) { options.actions.clockMHz = n; })}},
      {"--list",
       {true,
        [&](const std::string& v) {
          auto tests = ParseTestList(v, error);
          if (tests) options.actions.list = std::move(*tests);
          return tests.has_value();
        }}},
      {"--single", {true, bounded("--single", 0, 3, [&](int n) { options.actions.single = n; })}},
      {"--runs", {true, bounded("--runs", 1, 999999999, [&](int n) { options.actions.runs = n; })}},
      {"--detail",
       {true, [&](const std::string& v) { return (options.actions.detailFile = v), true; }}},
  };
  struct Flag {
    bool action;
    bool* set;
  };
  std::map<std::string, Flag> flags = {
      {"--help", {false, &options.help}},
      {"--headless", {false, &options.headless}},
      {"--no-records", {false, &options.noRecords}},
      {"--check-dio-config", {true, &options.actions.checkDioConfig}},
      {"--check-slow-dio", {true, &options.actions.checkSlowDio}},
      {"--check-fifo-size", {true, &options.actions.checkFifoSize}},
      {"--verbose-log", {true, &options.actions.verboseLog}},
  };

  if (program == StationProgram::Production) {
    // Real boards, and records where the settings say.
    for (const char* simulatedOnly :
         {"--scenario", "--screenshot", "--records", "--records-server", "--station"}) {
      valueOptions.erase(simulatedOnly);
    }
    flags.erase("--no-records");
  }

  const auto fail = [&](std::string message) {
    return ParsedCommandLine{std::nullopt, std::move(message)};
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& written = args[i];
    std::string name = written == "-h" ? "--help" : written;
    std::optional<std::string> inlineValue;
    if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name.resize(eq);
    }
    const auto flag = inlineValue ? flags.end() : flags.find(name);  // a flag takes no value
    const auto option = valueOptions.find(name);
    if (flag == flags.end() && option == valueOptions.end()) {
      return fail("unknown option " + QuoteArgument(written));
    }
    if (!given.insert(name).second) return fail(name + " is given twice");
    if (flag != flags.end()) {
      *flag->second.set = true;
      anyAction = anyAction || flag->second.action;
      continue;
    }
    if (!inlineValue) {
      if (i + 1 >= args.size()) return fail(name + " needs a value");
      // "--records --no-records" is an option forgotten, not a file named "--no-records"; such a
      // value can still be given as --records=--no-records.
      const std::string& next = args[i + 1];
      const std::string nextName = next.substr(0, next.find('='));
      if (next == "-h" || flags.count(nextName) != 0 || valueOptions.count(nextName) != 0) {
        return fail(name + " needs a value, not the option " + QuoteArgument(next));
      }
      inlineValue = args[++i];
    }
    if (!option->second.set(*inlineValue)) return fail(error);
    anyAction = anyAction || option->second.action;
  }
  if (options.help) return ParsedCommandLine{options, {}};
  if (options.noRecords && options.recordsFile) {
    return fail("--records and --no-records cannot be combined");
  }
  if (options.noRecords && options.recordsServer) {
    return fail(
        "--records-server forwards the records the station keeps; it cannot be combined "
        "with --no-records");
  }
  if (options.station && !options.recordsServer) {
    return fail("--station names the station on a records server: it needs --records-server");
  }
  if (anyAction && !options.headless) return fail("the run options need --headless");
  if (options.headless && options.screenshotFile) {
    return fail("--screenshot shows the window; it cannot be combined with --headless");
  }
  return ParsedCommandLine{options, {}};
}

std::string QuoteArgument(const std::string& argument) {
  std::string quoted = "\"";  // built up in place: GCC 12 misreads "..." + a temporary at -O3
  quoted += Shortened(argument, kShownArgumentLength);
  quoted += '"';
  return quoted;
}

std::string UsageText(StationProgram program, const std::string& name) {
  const bool simulated = program == StationProgram::Simulated;
  std::string text = "usage: " + name +
                     (simulated ? " [--scenario FILE] [RECORDS] [--screenshot FILE.png]\n" : "\n");
  text += "       " + name + (simulated ? " [--scenario FILE] [RECORDS]" : "") +
          " --headless [ACTIONS]\n";
  if (simulated) {
    text +=
        "  --records FILE      keep the run records in FILE (default: records-simulated.sqlite in "
        "the user's application data folder)\n"
        "  --no-records        keep no run records\n"
        "  --records-server URI  forward each record to this PostgreSQL server as well (a libpq\n"
        "                      connection string or URI; keep the password in ~/.pgpass)\n"
        "  --station NAME      the station's name on the records server (default: the host name)\n";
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
      "  --detail FILE       write the detail pane's lines to FILE at the end\n";
  text += simulated ? "Exit status: 0 PASS, 1 FAIL, 2 no run started or a bad scenario file, 64 a "
                      "bad command line.\n"
                    : "Exit status: 0 PASS, 1 FAIL, 2 no run started, 64 a bad command line.\n";
  return text;
}

}  // namespace station
