#include "sim/library_pin.h"

namespace station::sim {

// Linked with -z nodelete: dlclose never unloads it.
void PinThisLibrary() {}

}  // namespace station::sim
