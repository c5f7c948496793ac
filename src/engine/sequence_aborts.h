// The two ways a run ends early.
#pragma once

#include "engine/sequence_context.h"
#include "engine/station.h"

namespace station {

// A configuration or stream call failed: the run cannot go on.
void AbortUnworkable(SequenceContext& context, Station& station);

// A board was unplugged: says which, and ends the run. Marks no line; the caller marks its own.
void AbortDisconnected(SequenceContext& context, Station& station);

}  // namespace station
