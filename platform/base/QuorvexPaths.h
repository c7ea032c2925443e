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
// The user's pictures folder as the desktop names it (XDG_PICTURES_DIR in user-dirs.dirs of the
// configuration folder, $XDG_CONFIG_HOME or ~/.config), else ~/Pictures. Under QUORVEX_HOME that
// folder stands for the home and its "xdg-config" for the configuration folder. Not created.
QString PicturesFolder();

} // namespace quorvex
