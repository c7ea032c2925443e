#pragma once
// Copy, move, rename and delete of files and folders for the explorer, the shell list and the
// outputs. A source may hold wildcards in its last component. Deletes go to the trash; an existing
// target is replaced only when the user says so; a failure is shown naming the operation, the
// path and the system's reason. They block the calling thread until done.

#include "platform/base/WinTypes.h"

#include <QString>

// The operations of FileOperation.
enum : int
{
    FILEOP_COPY_FILES = 0,
    FILEOP_DELETE_FILES = 1,
    FILEOP_MOVE = 2,
    FILEOP_RENAME = 3,
    FILEOP_COPY_ALL = 4,
    FILEOP_DELETE_ALL = 5,
    FILEOP_NONE = 6,
    FILEOP_COPY_BY_KIND = 7,
};

// The last error of the calling thread; the file-only functions set it when the source matches
// only folders.
constexpr DWORD ERROR_ONLY_FOLDERS_MATCH = 0x10000000;
DWORD GetFileOpLastError();

// 0: no match; 1: every match is a folder; 2: at least one match is not a folder.
int ClassifyPathMatches(const QString& pattern);
// True when path lies below folder ("/" separators; "\" accepted; case counts).
BOOL IsSubPathOf(const QString& folder, const QString& path);
// Moves the process's current directory one folder up; false at "/".
BOOL ChangeDirectoryUp();
// The drive letter of "X:" or "X:\"; 0 for anything else.
char GetDriveRootLetter(const QString& path);

// Files only: a source that matches only folders fails (ERROR_ONLY_FOLDERS_MATCH).
BOOL CopyFiles(const QString& source, const QString& target, BOOL quiet);
BOOL DeleteFiles(const QString& source, BOOL quiet);
BOOL RenameFile(const QString& source, const QString& target, BOOL quiet);
// Files and folders. Deleting or moving a folder that holds the current directory first moves
// the current directory to the folder's parent.
BOOL CopyFilesAndFolders(const QString& source, const QString& target, BOOL quiet);
BOOL DeleteFilesAndFolders(const QString& source, BOOL quiet);
BOOL MoveFilesAndFolders(const QString& source, const QString& target, BOOL quiet);

// 0 copy files, 1 delete files, 2 move, 3 rename, 4 copy files and folders, 5 delete files and
// folders, 6 nothing, 7 copy by kind (a folder with its contents, a regular file alone). An empty
// source gives 0; 6 and unknown operations 1. After a successful delete, move or rename the source
// is emptied. A failure shows a message box.
BOOL FileOperation(int operation, QString& source, QString target);
