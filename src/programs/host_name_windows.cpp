#include <windows.h>

#include <array>

#include "programs/host_name.h"

namespace station {

std::string HostName() {
  // The DNS host name, as other platforms give it; Windows-1252 like every text of the station.
  std::array<char, 256> name{};
  DWORD size = static_cast<DWORD>(name.size());
  if (GetComputerNameExA(ComputerNameDnsHostname, name.data(), &size) == 0) return {};
  return std::string(name.data(), size);
}

}  // namespace station
