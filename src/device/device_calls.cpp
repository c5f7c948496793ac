#include "device/device_calls.h"

#include <string>

#include "log/text_format.h"

namespace station {

std::string BoardName(const Roles& roles, DeviceIndex index) {
  return index == roles.RefBoard.load() ? "REFERENCE board" : "board under test";
}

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
  log_.LogLine("Error " + std::to_string(static_cast<std::int32_t>(code)) + " while " +
               std::string(what) + " on " + name + ".");
  if (code == kResultDeviceRemoved) {
    log_.LogLine("Disconnected during " + std::string(what) + " on " + name + ".");
    NoteDisconnect(board);
  }
  return true;
}

bool DeviceCalls::ConfigureDio(DeviceIndex board, std::uint8_t outMask, std::uint32_t data,
                               std::uint8_t triMask) {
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
  return CheckResult(library_.DIO_StreamOpen(board, isRead ? kStreamOpenRead : kStreamOpenWrite),
                     "opening stream", board);
}

std::uint32_t DeviceCalls::FifoBytesForBoard(DeviceIndex board) {
  std::uint32_t productId = 0;
  const ResultCode code =
      library_.QueryDeviceInfo(board, &productId, nullptr, nullptr, nullptr, nullptr);
  return (code == kSuccess && productId == 0x6A40) ? kFifoBytes128K : kFifoBytes8K;
}

}  // namespace station
