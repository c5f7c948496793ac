// What one run found, as a plain value: the stages fill it where they decide their verdicts, so
// that it never disagrees with the result pane. The run records are made from it; nothing here
// knows of windows, text parsing or storage.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace station {

enum class RunVerdict { Pass, Fail };

// The stages' names in a record. Each stream test is "Fast DIO test N"; each Slow DIO pass
// "Slow DIO pass N".
inline constexpr const char* kStageBasicConfig = "Basic Config";
inline constexpr const char* kStageStreamOpenClose = "Stream open/close";
inline constexpr const char* kStageSlowDioPass = "Slow DIO pass ";
inline constexpr const char* kStageFastDioTest = "Fast DIO test ";
// The Fast DIO stage as a whole, kept only when it ran no test.
inline constexpr const char* kStageFastDio = "Fast DIO";
inline constexpr const char* kStageFifoCheck = "FIFO check";
inline constexpr const char* kStageFinalConfig = "Final config";

// How a stage ended. A warning does not fail the run (the FIFO check only warns); a stage that
// ran no test is not run, neither passed nor failed.
enum class StageVerdict { Pass, Fail, Warning, NotRun };

// How the run ended.
enum class RunEnding {
  Completed,      // every selected stage ran to its end
  Disconnection,  // a board was unplugged; the run stopped there
  Abort,          // a configuration or stream call failed; the run could not go on
  LockUp,         // a stream test's threads did not end before the watchdog
};

// Which of a stream test's threads were given up after a lock-up.
enum class LockedThreads { None, Writer, Reader, Both };

// The FIFO check's comparison of the measured size with the one the product ID promises.
enum class FifoVerdict {
  Match,        // the board under test holds what its product ID promises
  Mismatch,     // it holds another size: the warning block
  NotMeasured,  // a call failed: no size is claimed either way
};

// How the stream tests were chosen.
enum class TestSelection { Listed, Single };

struct BoardIdentity {
  std::uint32_t index = 0xFFFFFFFFu;       // 0xFFFFFFFF: no board
  std::optional<std::uint32_t> productId;  // empty when the board did not answer

  bool operator==(const BoardIdentity&) const = default;
};

struct RunOptions {
  bool checkDioConfig = false;
  bool checkSlowDio = false;
  bool checkFifoSize = false;
  bool verboseLog = false;
  std::uint32_t clockMHz = 0;
  TestSelection selection = TestSelection::Listed;
  std::vector<int> tests;  // in the order they were to run

  bool operator==(const RunOptions&) const = default;
};

struct StageOutcome {
  std::string name;
  StageVerdict verdict = StageVerdict::Pass;

  bool operator==(const StageOutcome&) const = default;
};

// Lines of a Slow DIO pass that did not follow the written word: the driving board's read-back
// of its own outputs and the receiving board both saw them at the other level. Held on the cable
// or by a driver, not an input of one board.
struct HeldLines {
  std::uint32_t low = 0;   // written 1, seen 0
  std::uint32_t high = 0;  // written 0, seen 1

  bool operator==(const HeldLines&) const = default;
};

// One Slow DIO pass (1: write ABC, read D; 2: write D, read ABC); the masks as reported, a bit
// that failed both ways only in `complex`. A pass that a disconnection aborted wrote no report:
// its masks are zero. `held` is empty in records from before the station checked it.
struct SlowDioPassOutcome {
  int pass = 0;
  int mismatches = 0;
  std::uint32_t stuckHigh = 0;
  std::uint32_t stuckLow = 0;
  std::uint32_t complex = 0;
  bool aborted = false;
  std::optional<HeldLines> held = std::nullopt;

  bool operator==(const SlowDioPassOutcome&) const = default;
};

// One stream test; the masks are every bit that read 1 where 0 was sent (high) and 0 where 1 was
// sent (low), a bit that did both in both.
struct FastDioTestOutcome {
  int test = 0;
  StageVerdict verdict = StageVerdict::Pass;
  int mismatches = 0;
  std::uint16_t highMask = 0;
  std::uint16_t lowMask = 0;

  bool operator==(const FastDioTestOutcome&) const = default;
};

struct FifoCheckResult {
  FifoVerdict verdict = FifoVerdict::NotMeasured;
  std::int32_t measuredBytes = 0;  // the board under test's share; 0 when not measured
  std::int32_t expectedBytes = 0;  // what its product ID promises; 0 when not measured

  bool operator==(const FifoCheckResult&) const = default;
};

struct LockUpOutcome {
  LockedThreads threads = LockedThreads::None;
  std::uint32_t board = 0xFFFFFFFFu;  // the locked thread's board; for both, the writer's
  std::string boardName;

  bool operator==(const LockUpOutcome&) const = default;
};

struct RunOutcome {
  RunVerdict verdict = RunVerdict::Fail;
  RunEnding ending = RunEnding::Completed;
  bool refDisconnected = false;
  bool uutDisconnected = false;
  LockUpOutcome lockUp;

  BoardIdentity reference;
  BoardIdentity uut;
  RunOptions options;

  std::vector<StageOutcome> stages;  // in the order they ran
  std::vector<SlowDioPassOutcome> slowDio;
  std::vector<FastDioTestOutcome> fastDio;
  std::optional<FifoCheckResult> fifo;

  // The result pane as it stood when the run ended, and the detail pane's lines that it added.
  std::vector<std::string> resultPane;
  std::vector<std::string> detailPane;

  bool operator==(const RunOutcome&) const = default;
};

}  // namespace station
