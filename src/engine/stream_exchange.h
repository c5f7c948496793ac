// One fast DIO test: prepare both boards, stream WriteBuffer from one to the other with the two
// worker threads, and wait for them under a watchdog while the operator's side stays live.
#pragma once

#include <cstdint>

#include "engine/clock.h"
#include "engine/console.h"
#include "engine/sequence_context.h"
#include "engine/station.h"
#include "engine/stream_buffers.h"

namespace station {

// A plan clock of m MHz in the library's unit: m shifted left by 20 bits, not m million.
double StreamClockHz(std::uint32_t mhz);

// Each word has one 0 bit, walking from bit 0 to bit 15 and round again.
void FillWalkingZero(StreamBuffer& buffer);

// Each word of the read buffer the complement of the word written there, so that a word the
// library never delivers fails verification in every bit.
void FillUndeliverable(StreamBuffer& read, const StreamBuffer& written);

// Seconds a test may take before its threads count as locked up, and before the operator is told
// that it is slow.
inline constexpr std::int64_t kWatchdogSeconds = 32;
inline constexpr std::int64_t kSlowNoticeSeconds = 4;

// Runs stream test n (0..3) of the plan. A failed test sets stageFailed; a lock-up marks the
// stage head FAIL, sets result to 3 and hands the threads it gives up to station.givenUp.
void RunStreamTest(int n, SequenceContext& context, Station& station, Console& console,
                   Clock& clock, const StreamBuffers& buffers);

}  // namespace station
