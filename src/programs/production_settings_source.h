// Where a station's production settings come from: its own settings (the settings file, or the
// registry on Windows), or a file in the settings file's form given on the command line.
#pragma once

#include <string>

#include "operator/production_settings.h"

namespace station {

ProductionSettingsRead StationProductionSettings();

// A file that cannot be read is a broken plan: the station was asked for one.
ProductionSettingsRead ProductionSettingsFromFile(const std::string& file);

// The line a broken plan ends a program with, after its name.
std::string BrokenPlanLine(const ProductionSettingsRead& read);

}  // namespace station
