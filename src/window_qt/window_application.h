// The application around the window: the title the desktop shows, and one widget style.
#pragma once

namespace station {

// After the application object is made: the title the desktop shows, and the widget style.
void PrepareApplication();

}  // namespace station
