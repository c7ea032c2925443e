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
// A read-only file of the program's own (the tips, the effects' preview picture): the one beside
// the program, as the build tree has them, else the installed one in share/quorvex of the
// program's prefix (the program lives in <prefix>/lib/quorvex, or in <prefix>/bin). When none
// exists, the path beside the program. The program's folder is the running program's unless
// given.
QString ProgramFile(const QString& name, const QString& programFolder = {});

} // namespace quorvex
