// The computer's name, as a run's record keeps it.
#pragma once

#include <string>

namespace station {

// Empty when the system does not say.
std::string HostName();

}  // namespace station
