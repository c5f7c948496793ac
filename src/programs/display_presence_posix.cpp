// X11 and Wayland name their display in the environment; a platform named in QT_QPA_PLATFORM
// (offscreen, vnc, eglfs...) is the user's choice and needs neither.
#include <array>
#include <cstdlib>

#include "programs/display_presence.h"

namespace station {

DisplayPresence FindDisplay() {
  constexpr std::array kNames = {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"};
  for (const char* name : kNames) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return DisplayPresence::Present;
  }
  return DisplayPresence::Absent;
}

}  // namespace station
