#include "engine/io_threads.h"

#include <chrono>
#include <cstdint>

#include "device/device_calls.h"
#include "log/text_format.h"

namespace station {

namespace {

constexpr std::string_view kCrLf = "\r\n";
// Real time: the thread's pause between two transfers that moved nothing.
constexpr auto kEmptyTransferPause = std::chrono::milliseconds(1);

// Stamps are taken before the flag they date is set, so that a flag seen set has its stamp.
void Stamp(LentClock& clock, std::atomic<std::int64_t>& stamp) {
  if (const auto now = clock.Counter()) stamp = *now;
}

// What a thread tells its test as it goes: its verdict, and whether its board was found gone (so
// that the test ends as a disconnection at once, not when the watchdog gives up the partner), and
// when.
struct ThreadFindings {
  std::atomic<bool>& failed;
  std::atomic<bool>& boardRemoved;
  std::atomic<std::int64_t>& removedAt;
  LentClock& clock;

  void NoteFailedTransfer(ResultCode code) {
    failed = true;
    if (code != kResultDeviceRemoved || boardRemoved) return;
    Stamp(clock, removedAt);
    boardRemoved = true;
  }
};

void WriteFrame(const std::stop_token&, DeviceIndex index, const std::string& name,
                const StreamThreadResources& resources, ThreadFindings findings) {
  PendingLog& log = *resources.log;
  std::uint32_t count = 0;
  const ResultCode code = resources.library->DIO_StreamFrame(
      index, StreamWords, resources.buffers.WriteBuffer->data(), &count);
  if (code != kSuccess) {
    log.Push(LogPane::ResultPane,
             "  Error " + std::to_string(code) + " writing frame to " + name + ".");
    findings.NoteFailedTransfer(code);
  } else {
    log.Push(LogPane::ResultPane,
             "    Successfully wrote " + std::to_string(count) + " to " + name + ".");
  }
  // The writer's verdict is its frame; a failed close changes nothing it sent.
  static_cast<void>(resources.library->DIO_StreamClose(index));
}

// The reader's state over its four frames.
struct ReadCheck {
  int mismatches = 0;
  std::uint16_t high = 0;
  std::uint16_t low = 0;
};

enum class FrameOutcome { Received, Failed, Stopped };

// Transfers until frame k is complete. Each request asks for exactly the words still missing and
// places them right behind those received; a byte count that covers the rest completes the frame,
// so that a count the library should never report cannot move a request outside the frame.
FrameOutcome ReceiveFrame(const std::stop_token& stop, DeviceIndex index, const std::string& name,
                          const StreamThreadResources& resources, std::uint32_t k,
                          std::string& frameText, ThreadFindings& findings) {
  PendingLog& log = *resources.log;
  std::uint16_t* frame = resources.buffers.ReadBuffer->data() + kReadFrameWords * k;
  std::uint32_t remaining = kReadFrameWords;
  for (;;) {
    std::uint32_t count = 0;
    const ResultCode code = resources.library->DIO_StreamFrame(
        index, remaining, frame + (kReadFrameWords - remaining), &count);
    if (stop.stop_requested()) return FrameOutcome::Stopped;
    if (code != kSuccess) {
      log.Push(LogPane::ResultPane,
               "  Error " + std::to_string(code) + " reading frame from " + name + ".");
      findings.NoteFailedTransfer(code);
      return FrameOutcome::Failed;
    }
    const std::string readLine = "    StreamFrame read " + std::to_string(count) + " from " + name;
    log.Push(LogPane::ResultPane, readLine);
    frameText = readLine;
    frameText += kCrLf;
    if (count / 2 >= remaining) {
      log.Push(LogPane::ResultPane, "    All expected data read, breaking out of repeat.");
      return FrameOutcome::Received;
    }
    remaining -= count / 2;
    log.Push(LogPane::ResultPane, "    Bytes Remaining to transfer: " + std::to_string(remaining));
    // A sick board or driver may return empty frames at once, forever: pausing before asking
    // again keeps the lines it causes to a few thousand a second until the watchdog ends the test.
    if (count / 2 == 0) SleepUnlessStopped(stop, kEmptyTransferPause);
  }
}

// Compares frame k with WriteBuffer and adds its detail to the frame text.
void VerifyFrame(const std::stop_token& stop, const StreamThreadResources& resources,
                 std::uint32_t k, std::atomic<bool>& failed, ReadCheck& check,
                 std::string& frameText) {
  PendingLog& log = *resources.log;
  const StreamBuffer& written = *resources.buffers.WriteBuffer;
  const StreamBuffer& read = *resources.buffers.ReadBuffer;
  const std::uint32_t first = kReadFrameWords * k;
  for (std::uint32_t j = first; j < first + kReadFrameWords; ++j) {
    const std::uint16_t got = read[j];
    const std::uint16_t expected = written[j];
    const bool verbose = resources.verboseLog->load();
    // Formatted only when it is shown: a quiet frame of good words costs no text.
    const auto appendEntry = [&] {
      frameText += '@';
      frameText += Hex(j, 4);
      frameText += " got ";
      frameText += Hex(got, 4);
      frameText += " expected ";
      frameText += Hex(expected, 4);
    };
    if (verbose) appendEntry();
    if (got != expected) {
      if (!verbose) appendEntry();
      failed = true;
      frameText += " --- fail";
      check.high |= static_cast<std::uint16_t>(got & ~expected);
      check.low |= static_cast<std::uint16_t>(expected & ~got);
      if (stop.stop_requested()) return;
      if (check.mismatches < 20) {
        log.Push(LogPane::ResultPane,
                 "\tMismatch @ " + Hex(j, 1) + ": " + Hex(got, 4) + " <> " + Hex(expected, 4));
      } else if (check.mismatches == 20) {
        log.Push(LogPane::ResultPane, "\tMore mismatches...");
      }
      ++check.mismatches;
      frameText += kCrLf;
    }
    if (verbose) frameText += kCrLf;
  }
}

void ReportMasks(PendingLog& log, const ReadCheck& check) {
  const std::uint16_t both = check.high & check.low;
  const std::uint16_t stuckHigh = check.high & ~both;
  const std::uint16_t stuckLow = check.low & ~both;
  if (stuckHigh != 0) {
    log.Push(LogPane::ResultPane, "\tBits that may be stuck high: " + Hex(stuckHigh, 4));
  }
  if (stuckLow != 0) {
    log.Push(LogPane::ResultPane, "\tBits that may be stuck low: " + Hex(stuckLow, 4));
  }
  if (both != 0) {
    log.Push(LogPane::ResultPane, "\tBits with more complex errors: " + Hex(both, 4));
  }
}

ReadCheck ReadFrames(const std::stop_token& stop, DeviceIndex index, const std::string& name,
                     const StreamThreadResources& resources, ThreadFindings findings) {
  PendingLog& log = *resources.log;
  ReadCheck check;
  for (std::uint32_t k = 0; k < StreamWords / kReadFrameWords; ++k) {
    log.Push(LogPane::ResultPane,
             "  for iReadFrame := 0 to 3 do begin: loop= " + std::to_string(k));
    if (stop.stop_requested()) break;
    std::string frameText;
    const FrameOutcome outcome = ReceiveFrame(stop, index, name, resources, k, frameText, findings);
    if (outcome == FrameOutcome::Stopped) break;
    if (outcome == FrameOutcome::Failed) continue;
    VerifyFrame(stop, resources, k, findings.failed, check, frameText);
    if (check.mismatches > 0 || resources.verboseLog->load()) {
      log.Push(LogPane::DetailPane, frameText);
    }
  }
  // The words decide the reader's verdict; a failed close changes none of them.
  static_cast<void>(resources.library->DIO_StreamClose(index));
  if (!stop.stop_requested()) ReportMasks(log, check);
  return check;
}

}  // namespace

std::string TIOThread::StartingBoardName() const {
  return BoardName(roles_, DeviceIndex);
}

PlatformThread::Body TWriteThread::MakeBody() {
  return [index = DeviceIndex, name = StartingBoardName(), resources = resources_,
          flags = flags_](const std::stop_token& stop) {
    WriteFrame(
        stop, index, name, resources,
        ThreadFindings{flags->Failed, flags->BoardRemoved, flags->RemovedAt, *resources.clock});
    Stamp(*resources.clock, flags->EndedAt);
    flags->Done = true;
  };
}

PlatformThread::Body TReadThread::MakeBody() {
  return [index = DeviceIndex, name = StartingBoardName(), resources = resources_,
          flags = flags_](const std::stop_token& stop) {
    const ReadCheck check = ReadFrames(
        stop, index, name, resources,
        ThreadFindings{flags->Failed, flags->BoardRemoved, flags->RemovedAt, *resources.clock});
    flags->Mismatches = check.mismatches;
    flags->HighMask = check.high;
    flags->LowMask = check.low;
    Stamp(*resources.clock, flags->EndedAt);
    flags->Done = true;
  };
}

bool IsThreadDone(TIOThread& thread) {
  if (thread.Done()) return true;
  thread.WaitFor(std::chrono::milliseconds(1));
  return thread.Done();
}

}  // namespace station
