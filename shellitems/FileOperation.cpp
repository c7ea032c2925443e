/*
 * Runs copy, move, rename and delete requests through the shell file engine and puts its questions
 * to the user. FileOperation picks one of the wrappers by code, and each wrapper ends in Run,
 * which builds the request and records a failure. The files-only wrappers first refuse a pattern
 * that matches nothing but folders; those that remove folders first move the current directory out
 * of the way. The error code and message are kept per thread, so a result has to be read on the
 * thread that ran the operation.
 */
#include "shellitems/FileOperation.h"

#include "platform/base/Ask.h"
#include "platform/shell/FileEngine.h"
#include "platform/shell/PathText.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Set on failure and not reset by a later success, so it has meaning only after a failed call. An
// operation the user declined returns FALSE without setting it.
thread_local DWORD t_lastError = 0;

const QString kReplaceQuestion = QStringLiteral("%1 already exists.\nDo you want to replace it?");
const QString kNoTrashQuestion =
    QStringLiteral("%1 cannot be moved to the trash.\nDo you want to delete it for good?");

std::string Bytes(const QString& path)
{
    return shell::PathString(path);
}

// A path as the user reads it in a question.
QString Text(const std::string& path)
{
    return shell::ShownPath(shell::PathText(path));
}

bool AskUser(shell::FileQuestion question, const std::string& path)
{
    const QString text =
        (question == shell::FileQuestion::ReplaceExisting ? kReplaceQuestion : kNoTrashQuestion)
            .arg(Text(path));
    PromptRequest request;
    request.kind = PromptRequest::MessageBox;
    request.text = text;
    // The second button, No, is the default, so a hasty Enter neither replaces nor deletes. An
    // answer other than Yes counts as no.
    request.type = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;
    return Ask(request).result == IDYES;
}

// The last failure's text, for FileOperation's message box.
thread_local QString t_lastFailure;

BOOL Run(shell::FileOp op, const QString& source, const QString& target, bool filesOnly)
{
    // Clearing first keeps an older message from being shown for an operation that was merely
    // declined.
    t_lastFailure.clear();
    shell::FileOpRequest request;
    request.op = op;
    request.source = Bytes(source);
    request.target = Bytes(target);
    request.filesOnly = filesOnly;
    request.ask = AskUser;
    const shell::FileOpResult result = shell::RunFileOperation(request);
    if (result.status == shell::FileOpResult::Failed) {
        t_lastError = DWORD(result.error);
        t_lastFailure = result.Message(op);
    }
    return result.ok() ? TRUE : FALSE;
}

bool OnlyFoldersMatch(const QString& source)
{
    // Only class 1 is refused. A pattern without matches passes on to the engine, which decides
    // what to report.
    if (ClassifyPathMatches(source) != 1)
        return false;
    t_lastError = ERROR_ONLY_FOLDERS_MATCH;
    t_lastFailure = QStringLiteral("\"%1\" names only folders").arg(source);
    return true;
}

// Gives paths one form for comparison. The root "/" becomes empty, a case ChangeDirectoryUp allows
// for.
QString Normalised(QString path)
{
    path.replace('\\', '/');
    while (path.endsWith('/'))
        path.chop(1);
    return path;
}

// A current directory inside the source (or the source itself) moves to the source's parent, so
// that the folder can go.
void MoveCurrentDirectoryOutOf(const QString& source)
{
    const QString folder = Normalised(source);
    // With source "/a/b" and current directory "/a/b/c" it climbs to "/a/b", then to "/a", and
    // stops. The current directory belongs to the whole process and is not put back if the
    // operation then fails.
    for (;;) {
        const QString current = Normalised(QDir::currentPath());
        if (current != folder && !IsSubPathOf(folder, current))
            return;
        if (!ChangeDirectoryUp())
            return;
    }
}

} // namespace

DWORD GetFileOpLastError()
{
    return t_lastError;
}

// Returns 0 for no match, 1 when all matches are folders and 2 as soon as one is not. stat follows
// links, so a link to a folder counts as a folder; a match that cannot be read counts as 2.
int ClassifyPathMatches(const QString& pattern)
{
    const std::vector<std::string> matches = shell::ExpandPattern(Bytes(pattern));
    if (matches.empty())
        return 0;
    for (const std::string& match : matches) {
        struct stat st
        {
        };
        if (::stat(match.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return 2;
    }
    return 1;
}

BOOL IsSubPathOf(const QString& folder, const QString& path)
{
    const QString f = Normalised(folder);
    const QString p = QString(path).replace('\\', '/');
    // The size test asks for a slash and at least one character after the folder, and keeps at()
    // in range. The slash test keeps "/abc" from counting as inside "/a". A path is not inside
    // itself.
    return f.size() <= p.size() - 2 && p.startsWith(f) && p.at(f.size()) == '/' ? TRUE : FALSE;
}

BOOL ChangeDirectoryUp()
{
    const QString current = Normalised(QDir::currentPath());
    if (current.isEmpty() || current == "/")
        return FALSE;
    const int slash = current.lastIndexOf('/');
    if (slash < 0)
        return FALSE;
    // For "/home" the only slash is at 0 and left(0) would be empty, so the root is named
    // outright.
    const QString up = slash == 0 ? QStringLiteral("/") : current.left(slash);
    return QDir::setCurrent(up) ? TRUE : FALSE;
}

// Accepts "c:" and "c:\", giving 'C'. Other text gives 0, "c:/" included.
char GetDriveRootLetter(const QString& path)
{
    if ((path.size() != 2 && path.size() != 3) || path.at(1) != ':')
        return 0;
    if (path.size() == 3 && path.at(2) != '\\')
        return 0;
    const QChar c = path.at(0).toUpper();
    return c >= 'A' && c <= 'Z' ? char(c.unicode()) : 0;
}

BOOL CopyFiles(const QString& source, const QString& target, BOOL)
{
    if (OnlyFoldersMatch(source))
        return FALSE;
    return Run(shell::FileOp::Copy, source, target, true);
}

BOOL DeleteFiles(const QString& source, BOOL)
{
    if (OnlyFoldersMatch(source))
        return FALSE;
    return Run(shell::FileOp::Delete, source, {}, true);
}

// Shares the folder check of the files-only calls, so a source that matches only folders is not
// renamed here.
BOOL RenameFile(const QString& source, const QString& target, BOOL)
{
    if (OnlyFoldersMatch(source))
        return FALSE;
    return Run(shell::FileOp::Rename, source, target, true);
}

BOOL CopyFilesAndFolders(const QString& source, const QString& target, BOOL)
{
    return Run(shell::FileOp::Copy, source, target, false);
}

BOOL DeleteFilesAndFolders(const QString& source, BOOL)
{
    // Has to come before the delete, while the directories to climb through still exist.
    MoveCurrentDirectoryOutOf(source);
    return Run(shell::FileOp::Delete, source, {}, false);
}

BOOL MoveFilesAndFolders(const QString& source, const QString& target, BOOL)
{
    MoveCurrentDirectoryOutOf(source);
    return Run(shell::FileOp::Move, source, target, false);
}

// An empty source returns FALSE without a message, and an unknown operation returns TRUE without
// doing anything. source is also an output: see the clearing below.
BOOL FileOperation(int operation, QString& source, QString target)
{
    if (source.isEmpty())
        return FALSE;
    t_lastFailure.clear();
    BOOL result = TRUE;
    switch (operation) {
    case FILEOP_COPY_FILES:
        result = CopyFiles(source, target, TRUE);
        break;
    case FILEOP_DELETE_FILES:
        result = DeleteFiles(source, TRUE);
        break;
    case FILEOP_MOVE:
        result = MoveFilesAndFolders(source, target, TRUE);
        break;
    case FILEOP_RENAME:
        result = RenameFile(source, target, TRUE);
        break;
    case FILEOP_COPY_ALL:
        result = CopyFilesAndFolders(source, target, TRUE);
        break;
    case FILEOP_DELETE_ALL:
        result = DeleteFilesAndFolders(source, TRUE);
        break;
    case FILEOP_COPY_BY_KIND: {
        // Attributes that cannot be read copy nothing and say why.
        struct stat st
        {
        };
        if (::stat(Bytes(source).c_str(), &st) != 0) {
            t_lastError = DWORD(errno);
            shell::FileOpResult failure;
            failure.status = shell::FileOpResult::Failed;
            failure.path = Bytes(source);
            failure.error = errno;
            t_lastFailure = failure.Message(shell::FileOp::Copy);
            result = FALSE;
        } else if (S_ISDIR(st.st_mode)) {
            // A folder goes with its contents and a regular file takes the files-only path. For
            // other kinds nothing is copied and the result stays TRUE.
            result = CopyFilesAndFolders(source, target, TRUE);
        } else if (S_ISREG(st.st_mode)) {
            result = CopyFiles(source, target, TRUE);
        }
        break;
    }
    default:
        return TRUE;
    }
    if (result) {
        // After these operations the old path no longer names the item, so the caller's copy is
        // emptied; the copy operations keep it.
        if (operation == FILEOP_DELETE_FILES || operation == FILEOP_DELETE_ALL ||
            operation == FILEOP_MOVE || operation == FILEOP_RENAME)
            source.clear();
    } else if (!t_lastFailure.isEmpty()) {
        // A question the user answered no to is no failure to report.
        AskMessage(t_lastFailure, MB_OK | MB_ICONERROR);
    }
    return result;
}
