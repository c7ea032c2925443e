#pragma once
// Which image file types the desktop opens with the program, on the freedesktop files: the
// program's desktop entry "quorvex.desktop" in the user's applications folder lists the MIME
// types it opens, and the user's "mimeapps.list" names it as their default. A type is associated
// when both hold. Extensions the MIME database does not know get types of the program's own
// ("image/x-quorvex-<ext>") from a package in the user's MIME folder. Folders get a second entry,
// "Explore with Quorvex", which is offered for folders but never made their default.
// Under QUORVEX_HOME the XDG folders lie below it ("xdg-data", "xdg-config").

#include <QString>
#include <QStringList>

#include <vector>

// One row of the Shell page.
struct ExtensionRecord
{
    QString ext;             // without the dot
    bool associated = false;
    int row = 0;             // its row of the image file-type table
};

// One record per extension of the table's rows 1 to 18, in row and filter order.
void BuildExtensionList(std::vector<ExtensionRecord>& records);

// The user's XDG data and configuration folders.
QString XdgDataHome();
QString XdgConfigHome();
// The program's desktop entry, the folder entry and the defaults file.
QString AssociationDesktopFile();
QString FolderVerbDesktopFile();
// The program's desktop entry as its package installed it (in the system's XDG data folders);
// empty when there is none.
QString InstalledDesktopFile();
QString MimeAppsListFile();

// The MIME type of an extension: the database's for "x.<ext>", or the program's own.
QString ExtensionMimeType(const QString& ext);
bool IsExtensionAssociated(const QString& ext);
bool IsFolderVerbRegistered();

// Makes the desktop open these extensions (and folders, when folderVerb) with the program and
// stops it for the others: their defaults are removed only where the program is the default, so
// another program's line stays. Each file is written whole (temporary name, then renamed) and
// every other line of mimeapps.list is kept. False at the first file that cannot be written,
// with a message naming the file and the system's reason.
bool ApplyAssociations(const std::vector<ExtensionRecord>& records, bool folderVerb,
                       QString* error);
