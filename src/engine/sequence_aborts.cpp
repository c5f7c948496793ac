/*
 * Both functions log the reason, set the run's result to kFail and record in the outcome how it
 * ended; returning from the stage is left to the caller.
 */
#include "engine/sequence_aborts.h"

namespace station {

void AbortUnworkable(SequenceContext& context, Station& station) {
  station.log.LogLine("This isn't going to work.");
  station.log.MarkLine(context.stageHead, true);
  context.result = kFail;
  context.outcome.ending = RunEnding::Abort;
}

void AbortDisconnected(SequenceContext& context, Station& station) {
  Log& log = station.log;
  log.LogLine("");
  log.LogLine("DISCONNECTION:");
  if (station.flags.RefDisconnected) log.LogLine("Reference board disconnected.");
  if (station.flags.UutDisconnected) log.LogLine("Board under test disconnected.");
  log.LogLine("Aborting test.");
  context.result = kFail;
  context.outcome.ending = RunEnding::Disconnection;
  // Copied so that the outcome keeps which board went, whatever happens to the flags later.
  context.outcome.refDisconnected = station.flags.RefDisconnected;
  context.outcome.uutDisconnected = station.flags.UutDisconnected;
}

}  // namespace station
