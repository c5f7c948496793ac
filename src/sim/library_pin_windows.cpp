/*
 * Pins the DLL by the address of a function inside it, so its file name is not needed; a failure
 * is reported and the program goes on.
 */
#include <windows.h>

#include <cstdio>

#include "sim/library_pin.h"

namespace station::sim {

void PinThisLibrary() {
  HMODULE self = nullptr;
  const BOOL pinned =
      GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                         reinterpret_cast<LPCWSTR>(&PinThisLibrary), &self);
  if (!pinned) {
    std::fprintf(stderr, "tervex-sim: cannot keep the library loaded (error %lu)\n",
                 GetLastError());
  }
}

}  // namespace station::sim
