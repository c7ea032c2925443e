#pragma once
// The program's data sub-folders ("Profiles", "Capture", ...), each named by a string id. A
// folder the user chose is kept in the application's "Folder" section under the sub-folder's
// name; otherwise it lies below the program's data folder. The windows of every folder ask here.

#include "platform/base/WinTypes.h"

#include <QString>

// The folder of that sub-folder; id 0 (or an id without text) gives the data folder itself with
// a final "/".
QString GetDataFolder(UINT nSubFolderId);
// The folder of that sub-folder when the user chose none (id 0 as above). Captures
// (ids::IDS_CAPTURE_FOLDER) go to the program's folder in the user's pictures folder, where a
// user looks for pictures; the others lie below the program's data folder.
QString DefaultDataFolder(UINT nSubFolderId);
// Keeps the user's folder for the sub-folder; an empty path returns it to its default.
void SetDataFolder(const QString& path, UINT nSubFolderId);
// Forgets the user's folder and returns the default one.
QString ResetDataFolder(UINT nSubFolderId);
// Makes the sub-folder's default folder when the user chose none for it and it is missing (the
// first start, as an installation would); a folder the user chose is never made. Whether the
// folder GetDataFolder gives exists now.
bool MakeDefaultDataFolder(UINT nSubFolderId);
// The sub-folder of the temporary folder.
QString GetTempFolder(UINT nSubFolderId);
