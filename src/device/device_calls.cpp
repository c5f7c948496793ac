/*
 * Turns library result codes into a bool, true meaning failure, and a log line that names the
 * board by its role. Two helpers do the reporting: DIO calls, opening a stream and the device
 * query go through CheckResult, which also raises a disconnect flag for a removed board, while
 * clocks, frames, closing and clearing go through LogStreamFailure, which only logs. Nothing here
 * retries or stops a run; the caller acts on the returned bool and the shared flags.
 */
#include "device/device_calls.h"

#include <string>

#include "log/text_format.h"

namespace station {

std::string BoardName(const Roles& roles, DeviceIndex index) {
  return index == roles.RefBoard.load() ? "REFERENCE board" : "board under test";
}

// Makes the same comparison as BoardName, so any index other than the reference raises the UUT
// flag. Flags are only ever raised here, so a repeated removal changes nothing.
void DeviceCalls::NoteDisconnect(DeviceIndex index) {
  if (index == roles_.RefBoard.load()) {
    flags_.RefDisconnected = true;
  } else {
    flags_.UutDisconnected = true;
  }
}

bool DeviceCalls::CheckResult(ResultCode code, std::string_view what, DeviceIndex board) {
  if (code == kSuccess) return false;
  const std::string name = BoardName(board);
  // The signed cast makes a code of 0xFFFFFFFF read as -1; LogStreamFailure would print the same
  // code as 4294967295.
  log_.LogLine("Error " + std::to_string(static_cast<std::int32_t>(code)) + " while " +
               std::string(what) + " on " + name + ".");
  // A removal logs two lines: "Error 1617 while reading DIO on board under test." and then
  // "Disconnected during reading DIO on board under test."
  if (code == kResultDeviceRemoved) {
    log_.LogLine("Disconnected during " + std::string(what) + " on " + name + ".");
    NoteDisconnect(board);
  }
  return true;
}

bool DeviceCalls::ConfigureDio(DeviceIndex board, std::uint8_t outMask, std::uint32_t data,
                               std::uint8_t triMask) {
  // The library takes non-const pointers, so it gets copies; the failure text below then shows the
  // masks that were asked for, whatever the library writes back.
  std::uint8_t out = outMask;
  std::uint32_t word = data;
  std::uint8_t tri = triMask;
  const ResultCode code = library_.DIO_ConfigureEx(board, &out, &word, &tri);
  return CheckResult(
      code, "configuring DIO (OutMask=" + Hex(outMask) + ", TriMask=" + Hex(triMask) + ")", board);
}

bool DeviceCalls::WriteDio(DeviceIndex board, std::uint32_t value) {
  std::uint32_t word = value;
  return CheckResult(library_.DIO_WriteAll(board, &word), "writing DIO", board);
}

bool DeviceCalls::ReadDio(DeviceIndex board, std::uint32_t& value) {
  value = 0;
  return CheckResult(library_.DIO_ReadAll(board, &value), "reading DIO", board);
}

bool DeviceCalls::OpenStream(DeviceIndex board, bool isRead) {
  // The read value is all ones, not 1, so the bool is mapped to a constant instead of being passed
  // on as a number.
  return CheckResult(library_.DIO_StreamOpen(board, isRead ? kStreamOpenRead : kStreamOpenWrite),
                     "opening stream", board);
}

namespace {

// "Error 5 closing stream on board under test."
bool LogStreamFailure(Log& log, ResultCode code, std::string_view what, const std::string& name,
                      std::string_view preposition = "on") {
  if (code == kSuccess) return false;
  log.LogLine("Error " + std::to_string(code) + " " + std::string(what) + " " +
              std::string(preposition) + " " + name + ".");
  return true;
}

}  // namespace

bool DeviceCalls::SetStreamClocks(DeviceIndex board, double readClockHz, double writeClockHz) {
  // The pointers lead to this call's own parameters, so a value the library writes back does not
  // reach the caller.
  return LogStreamFailure(log_, library_.DIO_StreamSetClocks(board, &readClockHz, &writeClockHz),
                          "setting clocks", BoardName(board));
}

bool DeviceCalls::SetStreamClocksBoth(DeviceIndex board, double clockHz) {
  return LogStreamFailure(log_, library_.DIO_StreamSetClocks(board, &clockHz, &clockHz),
                          "setting clocks", BoardName(board));
}

bool DeviceCalls::CloseStream(DeviceIndex board) {
  return LogStreamFailure(log_, library_.DIO_StreamClose(board), "closing stream",
                          BoardName(board));
}

bool DeviceCalls::ClearFifo(DeviceIndex board) {
  return LogStreamFailure(log_, library_.TERVEX_ClearFIFO(board, kClearFifoSoft), "clearing FIFO",
                          BoardName(board));
}

bool DeviceCalls::ClearPath(DeviceIndex writer, DeviceIndex reader) {
  // Both results are stored before they are combined: with the calls inside the || below, a failed
  // writer clear would skip the reader's.
  const bool writerFailed = ClearFifo(writer);
  const bool readerFailed = ClearFifo(reader);
  return writerFailed || readerFailed;
}

bool DeviceCalls::ReadStreamFrame(DeviceIndex board, std::uint32_t words, std::uint16_t* data,
                                  std::uint32_t& bytes) {
  // bytes is not reset first, unlike the value in ReadDio, so after a failure it holds whatever
  // the caller or the library left there.
  return LogStreamFailure(log_, library_.DIO_StreamFrame(board, words, data, &bytes),
                          "reading frame", BoardName(board), "from");
}

std::optional<std::uint32_t> DeviceCalls::QueryFifoBytes(DeviceIndex board) {
  std::uint32_t productId = 0;
  const ResultCode code =
      library_.QueryDeviceInfo(board, &productId, nullptr, nullptr, nullptr, nullptr);
  if (CheckResult(code, "querying device info", board)) return std::nullopt;
  // An unknown product ID still yields a size, 8192, so nullopt means only that the query failed.
  return PromisedFifoBytes(productId);
}

}  // namespace station
