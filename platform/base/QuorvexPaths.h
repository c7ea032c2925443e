#pragma once
// Where the program keeps its files on Linux. QUORVEX_HOME, when set, puts everything under one
// folder (tests set it to a fresh temporary folder each).

#include <QString>

namespace quorvex {

// $XDG_CONFIG_HOME/Quorvex, or $QUORVEX_HOME/config. Created on demand, readable by its owner
// only.
QString ConfigFolder();
// $XDG_DATA_HOME/Quorvex, or $QUORVEX_HOME/data. Created on demand.
QString DataFolder();
// The system temporary folder, or $QUORVEX_HOME/tmp. Created on demand.
QString TempFolder();

} // namespace quorvex
