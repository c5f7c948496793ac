/*
 * Turns scenario JSON into a BenchConfig, or into one message that names the file and the problem
 * that stopped it. LoadScenarioFile reads the text, ParseScenario parses it with ShapeCheck
 * listening in, and ReadBench then walks the tree. The Read functions return an empty optional on
 * failure and leave the reason in their string argument, which the caller passes up, with the
 * place added where needed. Boards must be read before the cable and the faults, as both are read
 * against the board list.
 */
#include "sim/scenario.h"

#include <algorithm>
#include <fstream>

#include "log/text_format.h"
#include "sim/scenario_parts.h"
#include "sim/scenario_shape.h"
#include "sim/scenario_values.h"

namespace station::sim {
namespace {

using nlohmann::json;

// The highest index that IsBoardIndex accepts.
constexpr std::uint64_t kLastIndex = kMaxDevices - 1;
constexpr std::uint64_t kLastProductId = 0xFFFF;  // USB product IDs are 16 bits
constexpr std::size_t kEepromBytes = 256;
constexpr std::uintmax_t kMaxFileBytes = 1024 * 1024;  // far more than any bench needs
constexpr std::size_t kMessageLength = 80;  // of a parser's own words quoted in a message

std::optional<std::string> SizeProblem(std::uintmax_t bytes) {
  // Exactly 1 MiB still passes.
  if (bytes <= kMaxFileBytes) return std::nullopt;
  return "the file is larger than 1 MiB (" + std::to_string(bytes) + " bytes)";
}

std::string Entry(std::size_t position) {
  // Positions count from 0 in the code and from 1 in messages.
  return "board entry " + std::to_string(position + 1);
}

// Where in the text a parse error was found, as an editor counts lines and columns.
std::string PlaceOf(std::string_view text, std::size_t byte) {
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t at = 0; at + 1 < byte && at < text.size(); ++at) {
    if (text[at] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::optional<Timing> ReadTiming(const json& value, std::string& problem) {
  // A JSON value of another type compares unequal to a string, so a number or null also ends in
  // the message below.
  if (value == "ideal") return Timing::Ideal;
  if (value == "realistic") return Timing::Realistic;
  problem = "timing: " + Quote(value) + " is neither \"ideal\" nor \"realistic\"";
  return std::nullopt;
}

std::optional<BoardSpec> ReadBoard(const json& entry, std::size_t position, std::string& problem) {
  const std::string where = Entry(position);
  if (!entry.is_object()) {
    problem = where + ": " + Quote(entry) + " is not an object";
    return std::nullopt;
  }
  for (const auto& [key, value] : entry.items()) {
    // Without this test a misspelt "eeprom" would go unnoticed and the board would come up with
    // none.
    if (key != "index" && key != "product_id" && key != "eeprom") {
      problem = where + ": unknown key " + Quote(json(key));
      return std::nullopt;
    }
  }
  for (const char* key : {"index", "product_id"}) {
    // Must come before the lookups below: operator[] on a const json requires the key to exist.
    if (!entry.contains(key)) {
      problem = where + ": no " + key;
      return std::nullopt;
    }
  }
  std::string what;
  BoardSpec board;
  if (const auto index = ReadNumber(entry["index"], 0, kLastIndex, what)) {
    board.index = static_cast<DeviceIndex>(*index);
  } else {
    problem = where + ": index " + what;
    return std::nullopt;
  }
  if (const auto id = ReadNumber(entry["product_id"], 0, kLastProductId, what)) {
    board.productId = static_cast<std::uint32_t>(*id);
  } else {
    problem = where + ": product_id " + what;
    return std::nullopt;
  }
  if (entry.contains("eeprom")) {
    auto bytes = ReadHexBytes(entry["eeprom"], what);
    if (!bytes) {
      problem = where + ": eeprom " + what;
      return std::nullopt;
    }
    if (bytes->empty()) {
      problem = where + ": eeprom is empty (leave it out for an EEPROM that holds nothing)";
      return std::nullopt;
    }
    // Fewer than 256 bytes are accepted; Board::EepromByte reads the rest as 0xFF.
    if (bytes->size() > kEepromBytes) {
      problem = where + ": eeprom has " + std::to_string(bytes->size()) +
                " bytes; a board's holds " + std::to_string(kEepromBytes);
      return std::nullopt;
    }
    board.eeprom = std::move(*bytes);
  }
  return board;
}

std::optional<std::vector<BoardSpec>> ReadBoards(const json& value, std::string& problem) {
  if (!value.is_array()) {
    problem = "boards: " + Quote(value) + " is not a list";
    return std::nullopt;
  }
  std::vector<BoardSpec> boards;
  for (std::size_t position = 0; position < value.size(); ++position) {
    auto board = ReadBoard(value[position], position, problem);
    if (!board) return std::nullopt;
    // Compared with the boards accepted so far, before this one joins them, or it would match
    // itself. The message therefore names the later of the two entries.
    if (OnBench(boards, board->index)) {
      problem = Entry(position) + ": index " + std::to_string(board->index) + " is listed twice";
      return std::nullopt;
    }
    boards.push_back(std::move(*board));
  }
  return boards;
}

using Cable = std::pair<DeviceIndex, DeviceIndex>;

std::optional<Cable> ReadCable(const json& value, const std::vector<BoardSpec>& boards,
                               std::string& problem) {
  if (!value.is_array() || value.size() != 2) {
    problem = "cable: " + Quote(value) + " is not a list of two boards";
    return std::nullopt;
  }
  std::array<DeviceIndex, 2> ends{};
  for (std::size_t n = 0; n < 2; ++n) {
    std::string what;
    const auto index = ReadNumber(value[n], 0, kLastIndex, what);
    if (!index) {
      problem = "cable: " + what;
      return std::nullopt;
    }
    ends[n] = static_cast<DeviceIndex>(*index);
    if (!OnBench(boards, ends[n])) {
      problem = "cable: board " + std::to_string(ends[n]) + " is not on the bench";
      return std::nullopt;
    }
  }
  // Comes after the membership test, so [1, 1] on a bench without board 1 is reported as a missing
  // board.
  if (ends[0] == ends[1]) {
    problem = "cable: both ends are board " + std::to_string(ends[0]);
    return std::nullopt;
  }
  // Keeps the order written in the file: [1, 0] does not become {0, 1}.
  return Cable{ends[0], ends[1]};
}

std::optional<BenchConfig> ReadBench(const json& root, std::string& problem) {
  if (!root.is_object()) {
    problem = "the top level is not an object";
    return std::nullopt;
  }
  for (const auto& [key, value] : root.items()) {
    if (key != "timing" && key != "boards" && key != "cable" && key != "faults") {
      problem = "unknown key " + Quote(json(key));
      return std::nullopt;
    }
  }
  BenchConfig config;
  // Without the key, config keeps the timing BenchConfig starts with.
  if (root.contains("timing")) {
    const auto timing = ReadTiming(root["timing"], problem);
    if (!timing) return std::nullopt;
    config.timing = *timing;
  }
  // The key is required, but ReadBoards accepts an empty list.
  if (!root.contains("boards")) {
    problem = "no boards";
    return std::nullopt;
  }
  auto boards = ReadBoards(root["boards"], problem);
  if (!boards) return std::nullopt;
  config.boards = std::move(*boards);
  if (root.contains("cable")) {
    // An empty result here means a refusal, not a bench without a cable; a null value is refused
    // too, as it is not a list.
    config.cable = ReadCable(root["cable"], config.boards, problem);
    if (!config.cable) return std::nullopt;
  } else if (config.boards.size() >= 2) {
    // Goes by place in the list, not by index: boards listed as 3, 0, 1 get a cable from 3 to 0.
    config.cable = Cable{config.boards[0].index, config.boards[1].index};
  }
  if (root.contains("faults")) {
    auto faults = ReadFaults(root["faults"], config.boards, problem);
    if (!faults) return std::nullopt;
    config.faults = std::move(*faults);
  }
  return config;
}

}  // namespace

bool OnBench(const std::vector<BoardSpec>& boards, DeviceIndex index) {
  return std::any_of(boards.begin(), boards.end(),
                     [index](const BoardSpec& board) { return board.index == index; });
}

ScenarioResult ParseScenario(std::string_view jsonText, const std::string& fileName) {
  const auto refuse = [&fileName](const std::string& problem) {
    return ScenarioResult{std::nullopt, "scenario file '" + fileName + "': " + problem};
  };
  // Needed here as well as in LoadScenarioFile: it covers text handed in directly, and a file that
  // grew after its size was read.
  if (const auto tooLarge = SizeProblem(jsonText.size())) return refuse(*tooLarge);
  // The shape's problems come first: the parser scans past them, so any error it finds lies later.
  ShapeCheck shape;
  json root;
  try {
    root = json::parse(jsonText.begin(), jsonText.end(),
                       [&shape](int, json::parse_event_t event, json& parsed) {
                         return shape.Keep(event, parsed);
                       });
  } catch (const json::parse_error& error) {
    if (!shape.Problem().empty()) return refuse(shape.Problem());
    return refuse("malformed JSON at " + PlaceOf(jsonText, error.byte));
  } catch (const json::out_of_range&) {
    // The parser throws this for a number beyond the range of a double, such as 1e999.
    if (!shape.Problem().empty()) return refuse(shape.Problem());
    return refuse("a number too large to read");
  } catch (const json::exception& error) {
    // This handler has to stay last, since parse_error and out_of_range derive from
    // json::exception and would end up here.
    if (!shape.Problem().empty()) return refuse(shape.Problem());
    return refuse("malformed JSON (" + Shortened(error.what(), kMessageLength) + ")");
  }
  // When the callback returns false the parser drops that value and carries on, so it can finish
  // without an error on an incomplete tree. Nothing may be read from root before this test.
  if (!shape.Problem().empty()) return refuse(shape.Problem());
  std::string problem;
  std::optional<BenchConfig> config;
  try {
    config = ReadBench(root, problem);
  } catch (const json::exception& error) {
    // The throw leaves config unassigned, so the test below refuses with this message.
    problem = "unreadable value (" + Shortened(error.what(), kMessageLength) + ")";
  }
  if (!config) return refuse(problem);
  return ScenarioResult{std::move(config), {}};
}

ScenarioResult LoadScenarioFile(const std::filesystem::path& file) {
  const auto refuse = [&file](const std::string& problem) {
    return ScenarioResult{std::nullopt, "scenario file '" + file.string() + "': " + problem};
  };
  std::error_code error;
  std::ifstream in;
  // Calls with an error code do not throw for a missing file. A directory or a device is not
  // opened at all; in every such case the stream stays closed and the refusal comes below.
  if (std::filesystem::is_regular_file(file, error)) {
    const std::uintmax_t bytes = std::filesystem::file_size(file, error);
    if (!error) {
      // Refused before a byte is read: a huge file costs nothing.
      if (const auto tooLarge = SizeProblem(bytes)) return refuse(*tooLarge);
      // Text mode on Windows would change line ends, and the byte counts would no longer be the
      // file's.
      in.open(file, std::ios::binary);
    }
  }
  // At most one byte past the limit, in case the file grew since its size was read.
  std::string text(static_cast<std::size_t>(kMaxFileBytes + 1), '\0');
  if (in.is_open()) in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // Only bad() counts as a failure: a file shorter than the buffer sets eofbit and failbit in the
  // ordinary course.
  if (!in.is_open() || in.bad()) return refuse("cannot be read");
  // Cuts off the unused zero bytes, which the parser would otherwise take for content. An empty
  // file leaves an empty text, which the parser reports as malformed.
  text.resize(static_cast<std::size_t>(in.gcount()));
  return ParseScenario(text, file.string());
}

}  // namespace station::sim
