// One builder per fault type, so that a test or the bench window says only what the fault needs.
#pragma once

#include <string>
#include <utility>

#include "sim/bench_config.h"

namespace station::sim {

// Each builder starts from MakeFault, which value-initialises a Fault and sets its type and board,
// and then fills in the fields that FaultSet reads for that type. LineStuck and LinesCrossed
// belong to the cable, so their board stays 0 and FaultSet does not look at it. Values are not
// checked here.
inline Fault MakeFault(FaultType type, DeviceIndex board = 0) {
  Fault fault{};
  fault.type = type;
  fault.board = board;
  return fault;
}

inline Fault InputStuckFault(DeviceIndex board, std::uint32_t mask, int level) {
  Fault fault = MakeFault(FaultType::InputStuck, board);
  fault.mask = mask;
  fault.level = level;
  return fault;
}

inline Fault LineStuckFault(std::uint32_t mask, int level) {
  Fault fault = MakeFault(FaultType::LineStuck);
  fault.mask = mask;
  fault.level = level;
  return fault;
}

inline Fault LinesCrossedFault(int lineA, int lineB) {
  Fault fault = MakeFault(FaultType::LinesCrossed);
  fault.lines = {lineA, lineB};
  return fault;
}

// With afterCalls 3 the fault is not yet due at a count of 3 DIO_ calls, but is at 4.
inline Fault UnplugFault(DeviceIndex board, std::uint64_t afterCalls) {
  Fault fault = MakeFault(FaultType::Unplug, board);
  fault.afterCalls = afterCalls;
  return fault;
}

// Counts only calls of this function on this board: nth 3 with times 2 fails the third and fourth,
// and times 0 fails every one from nth on.
inline Fault CallErrorFault(DeviceIndex board, std::string function, ResultCode code,
                            std::uint32_t nth = 1, std::uint32_t times = 1) {
  Fault fault = MakeFault(FaultType::CallError, board);
  fault.function = std::move(function);
  fault.code = code;
  fault.nth = nth;
  fault.times = times;
  return fault;
}

inline Fault StreamStallFault(DeviceIndex board) {
  return MakeFault(FaultType::StreamStall, board);
}

inline Fault ShortTransferFault(DeviceIndex board, std::uint32_t bytes, std::uint32_t times = 1) {
  Fault fault = MakeFault(FaultType::ShortTransfer, board);
  fault.bytes = bytes;
  fault.times = times;
  return fault;
}

// Here times is the number of frames spoiled, and 0 means no limit.
inline Fault ByteCountFault(DeviceIndex board, std::uint32_t bytes, std::uint32_t times = 1) {
  Fault fault = MakeFault(FaultType::ByteCount, board);
  fault.bytes = bytes;
  fault.times = times;
  return fault;
}

inline Fault FifoBytesFault(DeviceIndex board, std::uint32_t bytes) {
  Fault fault = MakeFault(FaultType::FifoBytes, board);
  fault.bytes = bytes;
  return fault;
}

}  // namespace station::sim
