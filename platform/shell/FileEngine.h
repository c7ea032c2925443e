#pragma once
// Copy, move, rename and delete on paths whose last component may hold the wildcards "*" and
// "?" ("*.*" matches every name). Paths are file-system bytes, any length the system takes.
// Nothing is overwritten without a yes to the replace question, a copy is written under a
// temporary name and renamed into place (so a failure never leaves half a file), a move across
// file systems deletes the source only after the copy is complete, and deletes go to the trash.

#include "platform/base/WinTypes.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace shell {

enum class FileOp
{
    Copy,
    Move,
    Rename,
    Delete
};

enum class FileQuestion
{
    ReplaceExisting,   // the path exists: replace it?
    DeletePermanently, // the path's mount has no trash: delete it for good?
};
// Answers true for yes. Without an answerer every question is answered no.
using FileQuestionAnswerer = std::function<bool(FileQuestion question, const std::string& path)>;

struct FileOpRequest
{
    FileOp op = FileOp::Copy;
    std::string source;
    std::string target;
    bool filesOnly = false; // with a wildcard, folders are left out
    FileQuestionAnswerer ask;
};

struct FileOpResult
{
    enum Status
    {
        Done,
        Declined,
        Failed
    };
    Status status = Done;
    std::string path; // the path that failed
    int error = 0;    // errno of the failure
    int done = 0;     // items handled
    bool ok() const { return status == Done; }
    // "Cannot copy "/a/b": No space left on device".
    QString Message(FileOp op) const;
};

FileOpResult RunFileOperation(const FileOpRequest& request);

// The names of the source pattern's matches as full paths, in directory order; a path without
// wildcards is itself when it exists. "." and ".." are never matches.
std::vector<std::string> ExpandPattern(const std::string& pattern);
bool HasWildcard(const std::string& path);
bool MatchesWildcard(std::string_view pattern, std::string_view name);

// Moves a path to the user's trash (the freedesktop trash of its mount). Fails with ENOTSUP when
// the mount has no trash.
bool MoveToTrash(const std::string& path, int* error = nullptr);
// Removes a file, a link or a whole folder for good.
bool RemovePermanently(const std::string& path, int* error = nullptr);

// Files the program makes for itself in its temporary and runtime folders carry this prefix;
// they are deleted for good instead of going to the trash.
inline constexpr const char* kOwnTemporaryPrefix = "quorvex-";
bool IsOwnTemporaryFile(const std::string& path);

} // namespace shell
