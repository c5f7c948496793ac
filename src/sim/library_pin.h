// Keeps the bench's shared library loaded for the rest of the process once its bench exists: a
// station thread given up after a lock-up may still be inside a call when the station unloads
// the library. On Linux the linker does it (-z nodelete, library_pin_posix.cpp); a Windows DLL
// pins itself (library_pin_windows.cpp).
#pragma once

namespace station::sim {

void PinThisLibrary();

}  // namespace station::sim
