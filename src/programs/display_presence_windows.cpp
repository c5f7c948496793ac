// A Windows program started in a user's session always has the desktop to show on.
#include "programs/display_presence.h"

namespace station {

DisplayPresence FindDisplay() {
  return DisplayPresence::Present;
}

}  // namespace station
