// The Slow DIO stage: every line of the cable checked with register writes and reads, in both
// directions, with a report of the lines held away from the written word and of the bits that
// look stuck.
#pragma once

#include <cstdint>
#include <string>

#include "engine/sequence_context.h"
#include "engine/station.h"

namespace station {

inline constexpr int kSlowDioPatterns = 320;

// Both passes; true when the run must end because a board was unplugged.
bool RunSlowDio(SequenceContext& context, Station& station);

// One pass: `abcBoard` drives ports A to C, `dBoard` port D. True when a board was unplugged.
bool SlowDioPass(SequenceContext& context, Station& station, const std::string& head,
                 DeviceIndex abcBoard, DeviceIndex dBoard);

// Pattern i, 0..319: a byte repeated, then growing runs of ones from bit 0, then from the top.
std::uint32_t SlowDioPattern(int i);

// Counts and reports a mismatch between what the inputs saw and what the driver read back.
void CompareWord(std::uint32_t received, std::uint32_t driven, SequenceContext& context, Log& log);

// Notes the lines that both boards saw away from the word written to the driving board.
void CompareWithWritten(std::uint32_t written, std::uint32_t received, std::uint32_t driven,
                        SequenceContext& context);

// Writes the pass's held lines and forgets them.
void ReportHeldLines(SequenceContext& context, Log& log);

// Writes the pass's stuck bits and forgets them.
void ReportStuckBits(SequenceContext& context, Log& log);

}  // namespace station
