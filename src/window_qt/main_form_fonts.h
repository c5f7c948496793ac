// The design's fonts (stand-ins where the system lacks them), sized in pixels so that the
// screen's DPI does not change them.
#pragma once

#include <QFont>

namespace station {

// The window's font: every control uses it unless told otherwise.
QFont WindowFont();
// The two text panes.
QFont PaneFont();
// The window font at another pixel size (the banner doubles it).
QFont WindowFontAt(int pixels);

}  // namespace station
