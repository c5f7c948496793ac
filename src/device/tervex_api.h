// Our own declarations of the board maker's device library: the twelve entry points the station
// calls, with their argument order and widths. Every integer is 32 bits wide; result codes are
// Windows error codes (0 = success).
#pragma once

#include <cstdint>

namespace station {

using DeviceIndex = std::uint32_t;
using ResultCode = std::uint32_t;

inline constexpr DeviceIndex kNoBoard = 0xFFFFFFFFu;     // -1: no board of that role
inline constexpr DeviceIndex kManyBoards = 0xFFFFFFFDu;  // -3: more than one candidate (scan only)
inline constexpr int kMaxDevices = 32;

inline constexpr ResultCode kSuccess = 0;
inline constexpr ResultCode kResultInvalidFunction = 1;
inline constexpr ResultCode kResultOperationAborted = 995;
inline constexpr ResultCode kResultDeviceRemoved = 1617;

inline constexpr std::uint32_t kStreamOpenRead = 0xFFFFFFFFu;
inline constexpr std::uint32_t kStreamOpenWrite = 0;
inline constexpr std::uint32_t kClearFifoSoft = 1;
inline constexpr std::uint32_t kClearFifoHard = 0;

}  // namespace station

// The calling convention of the board maker's functions: the C convention unless the build sets
// another (cmake -DSTATION_TERVEX_CALL=__stdcall, for a 32-bit Windows library built that way).
// A wrong convention corrupts the stack on 32-bit Windows; 64-bit targets have only one.
#ifndef TERVEX_CALL
#define TERVEX_CALL
#endif

// The C signatures, as the shared library exports them.
extern "C" {
using TervexCloseDeviceFn = std::uint32_t(TERVEX_CALL*)(std::uint32_t index);
using TervexGetDevicesFn = std::uint32_t(TERVEX_CALL*)();
using TervexGetDeviceByEepromDataFn = std::uint32_t(TERVEX_CALL*)(std::uint32_t address,
                                                                  std::uint32_t count,
                                                                  std::uint8_t* data);
using TervexQueryDeviceInfoFn = std::uint32_t(TERVEX_CALL*)(std::uint32_t index,
                                                            std::uint32_t* productId,
                                                            std::uint32_t* nameSize, char* name,
                                                            std::uint32_t* dioBytes,
                                                            std::uint32_t* counterBytes);
using TervexDioConfigureExFn = std::uint32_t(TERVEX_CALL*)(std::uint32_t index, void* outMask,
                                                           void* data, void* triMask);
using TervexDioWriteAllFn = std::uint32_t(TERVEX_CALL*)(std::uint32_t index, void* data);
using TervexDioReadAllFn = std::uint32_t(TERVEX_CALL*)(std::uint32_t index, void* data);
using TervexDioStreamOpenFn = std::uint32_t(TERVEX_CALL*)(std::uint32_t index,
                                                          std::uint32_t isRead);
using TervexDioStreamSetClocksFn = std::uint32_t(TERVEX_CALL*)(std::uint32_t index,
                                                               double* readClockHz,
                                                               double* writeClockHz);
using TervexDioStreamFrameFn = std::uint32_t(TERVEX_CALL*)(std::uint32_t index,
                                                           std::uint32_t framePoints,
                                                           std::uint16_t* frameData,
                                                           std::uint32_t* bytesTransferred);
using TervexDioStreamCloseFn = std::uint32_t(TERVEX_CALL*)(std::uint32_t index);
using TervexClearFifoFn = std::uint32_t(TERVEX_CALL*)(std::uint32_t index, std::uint32_t method);
}
