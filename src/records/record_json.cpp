/*
 * Turns a run record into one line of JSON and reads such a line back. RecordJson writes the keys
 * and RecordFrom looks them up by the same names, so a renamed key has to change in both, and a
 * new one needs a default if older lines are still to be read. The reading helpers throw on a
 * missing key, a wrong type or a value out of range; RecordFromJson catches that and gives the
 * reason as text, so a caller gets a complete record or none. The id is written but not read back.
 */
#include "records/record_json.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "records/figure_text.h"
#include "records/outcome_names.h"
#include "records/utf8_text.h"

namespace station::records {

namespace {

using Json = nlohmann::ordered_json;

// The in-memory index for no board. In JSON it is null: Board writes it so and BoardFrom turns
// null back into this value.
constexpr std::uint32_t kNoBoard = 0xFFFFFFFFu;

Json ProductId(const std::optional<std::uint32_t>& productId) {
  // An unknown ID has to be null and not some word, because ProductIdFrom refuses text that is not
  // a hexadecimal number.
  return productId ? Json(ProductIdText(productId)) : Json(nullptr);
}

Json Board(const BoardIdentity& board) {
  Json json;
  json["index"] = board.index == kNoBoard ? Json(nullptr) : Json(board.index);
  json["product_id"] = ProductId(board.productId);
  return json;
}

Json Options(const RunOptions& options) {
  Json json;
  json["check_dio_config"] = options.checkDioConfig;
  json["check_slow_dio"] = options.checkSlowDio;
  json["check_fifo_size"] = options.checkFifoSize;
  json["verbose_log"] = options.verboseLog;
  json["clock_mhz"] = options.clockMHz;
  json["selection"] = Name(options.selection);
  // Becomes an array of numbers, [] when no test is listed, which RecordFrom walks without a
  // special case.
  json["tests"] = options.tests;
  return json;
}

Json Pane(const std::vector<std::string>& lines) {
  // Starts as an array so that a pane without lines is written as [] and not null. PaneFrom is the
  // reverse, back to Windows-1252.
  Json json = Json::array();
  for (const std::string& line : lines) json.push_back(Utf8FromWindows1252(line));
  return json;
}

// The JSON reading back: each getter throws nlohmann's exceptions on a wrong type, which the
// caller turns into the line's error.
template <typename Enum>
Enum EnumAt(const Json& json, const char* key) {
  // A missing key or a value that is not text throws here; a name FromName does not know throws
  // below with its key, such as: overall: "MAYBE" is not known.
  const std::string text = json.at(key).get<std::string>();
  const auto value = FromName<Enum>(text);
  if (!value) throw std::invalid_argument(std::string(key) + ": \"" + text + "\" is not known");
  return *value;
}

// A whole number that T holds, as the JSON gives it: nlohmann's get<T> would wrap 4294967296 to 0
// and turn 1e30 into whatever the cast makes of it.
template <typename T>
T NumberFrom(const Json& json, const char* key) {
  // The parser keeps whole numbers without a minus sign as unsigned, so this is the usual path.
  // The range is checked before the cast: 70000 for a 16-bit mask is refused, not cut to 4464.
  if (json.is_number_unsigned() && std::in_range<T>(json.get<std::uint64_t>())) {
    return static_cast<T>(json.get<std::uint64_t>());
  }
  // Negative numbers come this way. is_number_integer is true for unsigned values too, so they are
  // excluded: 18446744073709551615, already refused above for an int, would otherwise be read as
  // -1 and accepted.
  if (json.is_number_integer() && !json.is_number_unsigned() &&
      std::in_range<T>(json.get<std::int64_t>())) {
    return static_cast<T>(json.get<std::int64_t>());
  }
  // Fractions, exponents, text and null end here, even 5.0, which the parser holds as floating
  // point. An example of the message: high_mask: 70000 is not a whole number from 0 to 65535.
  std::string error = key;
  error += ": ";
  error += json.dump();
  error += " is not a whole number from ";
  error += std::to_string(std::numeric_limits<T>::min());
  error += " to ";
  error += std::to_string(std::numeric_limits<T>::max());
  throw std::invalid_argument(error);
}

// For a number under a key; NumberFrom is called directly where the value is already at hand, as
// for the elements of a list.
template <typename T>
T NumberAt(const Json& json, const char* key) {
  return NumberFrom<T>(json.at(key), key);
}

// "0x6A40" (what this program writes) or 27200 (what an older one wrote); null when unknown.
std::optional<std::uint32_t> ProductIdFrom(const Json& json) {
  if (json.is_null()) return std::nullopt;
  if (json.is_number()) return NumberFrom<std::uint32_t>(json, "product_id");
  const std::string text = json.get<std::string>();
  // Accepts 0x and one to eight hex digits, so the value fits 32 bits: "0x6A40" gives 27200, while
  // "0x" alone is refused. The digits are checked first because std::stoul would stop quietly at
  // the first wrong character.
  const bool hex = text.size() > 2 && text.size() <= 10 && text[0] == '0' &&
                   (text[1] == 'x' || text[1] == 'X') &&
                   text.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string::npos;
  if (!hex) {
    throw std::invalid_argument("product_id: \"" + text + "\" is not a product ID such as 0x6A40");
  }
  return static_cast<std::uint32_t>(std::stoul(text, nullptr, 16));
}

BoardIdentity BoardFrom(const Json& json) {
  BoardIdentity board;
  // Both keys must be present, though either may be null; at() throws when one is missing.
  board.index = json.at("index").is_null() ? kNoBoard : NumberAt<std::uint32_t>(json, "index");
  board.productId = ProductIdFrom(json.at("product_id"));
  return board;
}

std::vector<std::string> PaneFrom(const Json& json) {
  std::vector<std::string> lines;
  for (const Json& line : json) lines.push_back(Windows1252FromUtf8(line.get<std::string>()));
  return lines;
}

// Absent or null in an export from before the station checked its lines: not checked.
std::optional<HeldLines> HeldFrom(const Json& pass) {
  const auto low = pass.find("held_low");
  const auto high = pass.find("held_high");
  // The two masks count only as a pair: if either is absent or null, the pass reads as not
  // checked, since a lone mask would look like a full check.
  if (low == pass.end() || high == pass.end() || low->is_null() || high->is_null()) {
    return std::nullopt;
  }
  return HeldLines{NumberFrom<std::uint32_t>(*low, "held_low"),
                   NumberFrom<std::uint32_t>(*high, "held_high")};
}

// Absent or null in an export of a run outside production mode, or from before it: none.
std::optional<std::string> OptionalTextFrom(const Json& json, const char* key) {
  const auto found = json.find(key);
  if (found == json.end() || found->is_null()) return std::nullopt;
  // A value that is present but not text throws, so a wrong type fails the line and is not taken
  // for none.
  return found->get<std::string>();
}

Json OptionalText(const std::optional<std::string>& text) {
  return text ? Json(ExportText(*text)) : Json(nullptr);
}

RunRecord RecordFrom(const Json& json) {
  RunRecord record;
  RunIdentity& who = record.identity;
  RunOutcome& run = record.outcome;
  // An absent, null or non-text uuid becomes an empty string and does not fail the line. The check
  // comes first because [] on a const object must not be used with a missing key.
  who.uuid = json.value("uuid", Json(nullptr)).is_string() ? json["uuid"].get<std::string>() : "";
  who.started = json.at("started").get<std::string>();
  who.ended = json.at("ended").get<std::string>();
  who.durationMs = NumberAt<std::int64_t>(json, "duration_ms");
  who.host = json.at("host").get<std::string>();
  // Lenient like uuid: anything but text leaves the station unset, whereas the serial, operator
  // and plan below throw on a wrong type.
  if (const auto station = json.find("station"); station != json.end() && station->is_string()) {
    who.station = station->get<std::string>();
  }
  who.program = json.at("program").get<std::string>();
  who.version = json.at("version").get<std::string>();
  who.simulated = json.at("simulated").get<bool>();
  // The key itself is required and may be null; at() has proved it present before [] is used.
  if (!json.at("scenario").is_null()) who.scenario = json["scenario"].get<std::string>();
  who.serial = OptionalTextFrom(json, "serial");
  who.operatorName = OptionalTextFrom(json, "operator");
  who.productionPlan = OptionalTextFrom(json, "production_plan");
  // A line without the key is a first test, not a retest; a value that is not a boolean throws.
  who.retest = json.value("retest", false);
  run.reference = BoardFrom(json.at("reference"));
  run.uut = BoardFrom(json.at("uut"));
  const Json& options = json.at("options");
  run.options.checkDioConfig = options.at("check_dio_config").get<bool>();
  run.options.checkSlowDio = options.at("check_slow_dio").get<bool>();
  run.options.checkFifoSize = options.at("check_fifo_size").get<bool>();
  run.options.verboseLog = options.at("verbose_log").get<bool>();
  run.options.clockMHz = NumberAt<std::uint32_t>(options, "clock_mhz");
  run.options.selection = EnumAt<TestSelection>(options, "selection");
  for (const Json& test : options.at("tests")) {
    run.options.tests.push_back(NumberFrom<int>(test, "tests"));
  }
  run.verdict = EnumAt<RunVerdict>(json, "overall");
  run.ending = EnumAt<RunEnding>(json, "ending");
  run.refDisconnected = json.at("disconnected").at("reference").get<bool>();
  run.uutDisconnected = json.at("disconnected").at("uut").get<bool>();
  // Null leaves run.lockUp as a new record has it. Otherwise all three keys are needed.
  if (const Json& lockUp = json.at("lock_up"); !lockUp.is_null()) {
    run.lockUp.threads = EnumAt<LockedThreads>(lockUp, "threads");
    run.lockUp.board = NumberAt<std::uint32_t>(lockUp, "board");
    run.lockUp.boardName = lockUp.at("board_name").get<std::string>();
  }
  for (const Json& stage : json.at("stages")) {
    run.stages.push_back(
        {stage.at("name").get<std::string>(), EnumAt<StageVerdict>(stage, "verdict")});
  }
  for (const Json& pass : json.at("slow_dio")) {
    // The values fill the struct by position, not by name. stuck_high, stuck_low and complex have
    // the same type, so swapping two of them would still compile and silently mix up the masks. An
    // absent "aborted" reads as false.
    run.slowDio.push_back(
        {NumberAt<int>(pass, "pass"), NumberAt<int>(pass, "mismatches"),
         NumberAt<std::uint32_t>(pass, "stuck_high"), NumberAt<std::uint32_t>(pass, "stuck_low"),
         NumberAt<std::uint32_t>(pass, "complex"), pass.value("aborted", false), HeldFrom(pass)});
  }
  for (const Json& test : json.at("fast_dio")) {
    // Filled by position too; the masks are 16 bits wide, so 65535 is the largest value accepted.
    run.fastDio.push_back({NumberAt<int>(test, "test"), EnumAt<StageVerdict>(test, "verdict"),
                           NumberAt<int>(test, "mismatches"),
                           NumberAt<std::uint16_t>(test, "high_mask"),
                           NumberAt<std::uint16_t>(test, "low_mask")});
  }
  if (const Json& fifo = json.at("fifo_check"); !fifo.is_null()) {
    // The verdict comes first here, following the struct, although RecordJson writes it last; JSON
    // keys are found by name, so their order does not matter.
    run.fifo = FifoCheckResult{EnumAt<FifoVerdict>(fifo, "verdict"),
                               NumberAt<std::int32_t>(fifo, "measured_bytes"),
                               NumberAt<std::int32_t>(fifo, "expected_bytes")};
  }
  run.resultPane = PaneFrom(json.at("result_pane"));
  // Present only in lines written with withDetail; without it the detail pane stays empty. The
  // result pane above is required.
  if (json.contains("detail_pane")) run.detailPane = PaneFrom(json["detail_pane"]);
  return record;
}

}  // namespace

std::string RecordJson(const RunRecord& record, bool withDetail) {
  const RunIdentity& who = record.identity;
  const RunOutcome& run = record.outcome;
  Json json;
  json["id"] = who.id;
  // An empty uuid is written as null, and RecordFrom reads null back as empty.
  json["uuid"] = who.uuid.empty() ? Json(nullptr) : Json(who.uuid);
  json["started"] = who.started;
  json["ended"] = who.ended;
  json["duration_ms"] = who.durationMs;
  json["host"] = ExportText(who.host);
  json["station"] = who.station ? Json(ExportText(*who.station)) : Json(nullptr);
  json["program"] = ExportText(who.program);
  json["version"] = ExportText(who.version);
  json["simulated"] = who.simulated;
  json["scenario"] = who.scenario ? Json(ExportText(*who.scenario)) : Json(nullptr);
  // Only a production run carries these, so that other records export as they always did.
  if (who.serial || who.operatorName || who.productionPlan || who.retest) {
    // One of the four being set is enough to write all four; the missing texts are null, which
    // OptionalTextFrom reads as none.
    json["serial"] = OptionalText(who.serial);
    json["operator"] = OptionalText(who.operatorName);
    json["production_plan"] = OptionalText(who.productionPlan);
    json["retest"] = who.retest;
  }
  json["reference"] = Board(run.reference);
  json["uut"] = Board(run.uut);
  json["options"] = Options(run.options);
  json["overall"] = Name(run.verdict);
  json["ending"] = Name(run.ending);
  json["disconnected"] = {{"reference", run.refDisconnected}, {"uut", run.uutDisconnected}};
  // Writes null in place of a lock-up naming no thread, which RecordFrom takes as no lock-up.
  if (run.lockUp.threads == LockedThreads::None) {
    json["lock_up"] = nullptr;
  } else {
    json["lock_up"] = {{"threads", Name(run.lockUp.threads)},
                       {"board", run.lockUp.board},
                       {"board_name", ExportText(run.lockUp.boardName)}};
  }
  json["stages"] = Json::array();
  for (const StageOutcome& stage : run.stages) {
    json["stages"].push_back({{"name", ExportText(stage.name)}, {"verdict", Name(stage.verdict)}});
  }
  json["slow_dio"] = Json::array();
  for (const SlowDioPassOutcome& pass : run.slowDio) {
    // The held masks are both null or both numbers, as HeldFrom expects. A pass that was checked
    // and found no held line has 0 in each, which is not the same as null.
    json["slow_dio"].push_back({{"pass", pass.pass},
                                {"mismatches", pass.mismatches},
                                {"stuck_high", pass.stuckHigh},
                                {"stuck_low", pass.stuckLow},
                                {"complex", pass.complex},
                                {"aborted", pass.aborted},
                                {"held_low", pass.held ? Json(pass.held->low) : Json(nullptr)},
                                {"held_high", pass.held ? Json(pass.held->high) : Json(nullptr)}});
  }
  json["fast_dio"] = Json::array();
  for (const FastDioTestOutcome& test : run.fastDio) {
    json["fast_dio"].push_back({{"test", test.test},
                                {"verdict", Name(test.verdict)},
                                {"mismatches", test.mismatches},
                                {"high_mask", test.highMask},
                                {"low_mask", test.lowMask}});
  }
  // Null when there is no FIFO result; a measurement of 0 bytes is still written as an object.
  if (run.fifo) {
    json["fifo_check"] = {{"measured_bytes", run.fifo->measuredBytes},
                          {"expected_bytes", run.fifo->expectedBytes},
                          {"verdict", Name(run.fifo->verdict)}};
  } else {
    json["fifo_check"] = nullptr;
  }
  json["result_pane"] = Pane(run.resultPane);
  // The key is left out entirely without withDetail, so a record read from such a line has lost
  // its detail lines.
  if (withDetail) json["detail_pane"] = Pane(run.detailPane);
  // An indent of -1 keeps the object on one line, with line breaks inside strings escaped. Bytes
  // that are not UTF-8 are replaced, where the default handler would throw.
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<RunRecord> RecordFromJson(const std::string& line, std::string& error) {
  // Parser errors, at() and get() failures and the std::invalid_argument thrown above all derive
  // from std::exception, so one handler covers them. `error` is set only on failure; after a
  // success it still holds what the caller had in it.
  try {
    const Json json = Json::parse(line);
    // A bare number or a list is valid JSON and gets past the parser; this gives a plainer reason
    // than the type error that the first at() would throw.
    if (!json.is_object()) {
      error = "not a JSON object";
      return std::nullopt;
    }
    return RecordFrom(json);
  } catch (const std::exception& failure) {
    error = failure.what();
    return std::nullopt;
  }
}

}  // namespace station::records
