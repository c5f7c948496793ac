/*
 * Asks gethostname for the name, leaving the last zeroed byte as terminator.
 */
#include <unistd.h>

#include <array>

#include "programs/host_name.h"

namespace station {

std::string HostName() {
  std::array<char, 256> name{};
  if (::gethostname(name.data(), name.size() - 1) != 0) return {};
  return name.data();
}

}  // namespace station
