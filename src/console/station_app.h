// What both programs do around their window: the application's title and look, showing the window
// centred, and ending without waiting forever on a thread stuck in the board library.
#pragma once

#include "console/main_form.h"

namespace station {

// After the application object is made: the title the desktop shows, and the widget style.
void PrepareApplication();

// Shows the window centred on its screen.
void ShowCentred(TMainForm& form);

// After the event loop: closes the log queue, then lets worker threads end (about two seconds at
// most). When one is still running, standard output is flushed and the process ends at once with
// `status`, skipping the destructors that it could race.
int EndStation(TMainForm& form, int status);

}  // namespace station
