#pragma once
// Desktop entries, the freedesktop ".desktop" files that name the installed applications: their
// "[Desktop Entry]" values and their Exec lines as argument lists (programs are started from
// them directly, never through a shell).

#include <QString>
#include <QStringList>

#include <vector>

// A desktop entry's Exec line as an argument list: quotes and escapes resolved, field codes
// dropped.
QStringList SplitDesktopExec(const QString& exec);

// The value of a key of the "[Desktop Entry]" group (escapes resolved); empty when the file or
// the key is missing.
QString ReadDesktopEntryValue(const QString& path, const QString& key);

struct DesktopApplication
{
    QString id;   // the file name, "gimp.desktop"
    QString name; // Name
    QString exec; // Exec, as written
    QString path; // Path, the working folder; empty for none
};

// The applications of the XDG application folders, each id once (the first folder wins), by
// name; hidden entries, entries not shown in menus and entries of other types are left out.
std::vector<DesktopApplication> ListDesktopApplications();
