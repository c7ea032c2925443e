/*
 * Renames, deletes and describes files and folders, reaching each one through the bytes of its
 * name so that names which are not UTF-8 still work; the texts shown to the user are made
 * separately. Rename and delete are free functions that report failures in message boxes. The
 * properties dialog takes one status snapshot of its path when it is initialised and hands it to
 * small helpers that turn type, size, times, owner and access into text. It is created on the heap
 * by its static maker and deletes itself once its window is gone.
 */
#include "listwidgets/ShellItemCommands.h"

#include "shellitems/FileOperation.h"
#include "listwidgets/Ids.h"
#include "platform/base/Ask.h"
#include "platform/framework/DialogKit.h"
#include "platform/shell/FileEngine.h"
#include "platform/shell/PathText.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMimeDatabase>
#include <QWidget>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

using namespace explorerui;

namespace explorerui {

QString RenameShellItem(const QString& oldPath, const QString& typed)
{
    const QFileInfo old(oldPath);
    // The replacement characters the user left of the shown name are the name's own bytes.
    const QString name = shell::TypedOverShown(old.fileName(), typed);
    // A slash would move the file to another folder, and a NUL would cut the name short once it is
    // passed on as a C string.
    if (name.isEmpty() || name.contains('/') || name == "." || name == ".." || name.contains(QChar(0))) {
        AskMessage(QString("\"%1\" is not a valid name.").arg(typed), MB_OK | MB_ICONERROR);
        return {};
    }
    const QString newPath = old.absolutePath() + "/" + name;
    // An unchanged name ends quietly: the caller gets the same empty result as for a refusal, but
    // no message appears.
    if (newPath == oldPath)
        return {};
    // The names' own bytes, which may not be UTF-8.
    const QByteArray from = shell::PathBytes(oldPath);
    const QByteArray to = shell::PathBytes(newPath);
    struct stat taken {};
    // lstat does not follow links, so a link that leads nowhere still counts as a taken name.
    if (::lstat(to.constData(), &taken) == 0) {
        // Both names go in through one arg call; with chained calls, a "%2" inside the first name
        // would be replaced by the second.
        AskMessage(QString("Cannot rename %1: %2 already exists.").arg(shell::ShownPath(old.fileName()), typed),
                   MB_OK | MB_ICONERROR);
        return {};
    }
    // Files and folders alike, and never over a name taken meanwhile.
    int done = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    // Plain rename replaces an existing file, so the target is looked up once more before falling
    // back to it.
    if (done != 0 && errno == EINVAL && ::lstat(to.constData(), &taken) != 0)
        done = ::rename(from.constData(), to.constData()); // a file system without the flag
    if (done != 0) {
        // Saved at once, because the calls that build the message may overwrite errno.
        const int error = errno;
        AskMessage(QString("Cannot rename %1: %2").arg(shell::ShownPath(oldPath), QString::fromLocal8Bit(strerror(error))),
                   MB_OK | MB_ICONERROR);
        return {};
    }
    return newPath;
}

// True means the deletion was carried out as asked, not that each path is gone: a failure is
// reported and the loop goes on with the next path.
bool DeleteShellItems(const QStringList& paths, bool permanently)
{
    if (paths.isEmpty())
        return false;
    if (permanently) {
        // A single item is asked about by name, several only by number, as in "these 3 items".
        const QString what = paths.size() == 1 ? QString("\"%1\"").arg(shell::ShownPath(QFileInfo(paths[0]).fileName()))
                                               : QString("these %1 items").arg(paths.size());
        if (!AskYesNo(QString("Are you sure you want to delete %1 for good?").arg(what)))
            return false;
    }
    for (QString path : paths) {
        if (permanently) {
            int error = 0;
            if (!shell::RemovePermanently(shell::PathString(path), &error))
                AskMessage(QString("Cannot delete %1: %2").arg(shell::ShownPath(path), QString::fromLocal8Bit(strerror(error))),
                           MB_OK | MB_ICONERROR);
        } else {
            FileOperation(FILEOP_DELETE_ALL, path, {});
        }
    }
    return true;
}

} // namespace explorerui

namespace {

// What stat says of a path reached through its own bytes; the link itself when it leads nowhere.
struct PathStatus
{
    // While this is false, info stays zeroed and describes nothing.
    bool exists = false;
    bool link = false;
    struct stat info {};
};

PathStatus StatusOf(const QByteArray& bytes)
{
    PathStatus status;
    struct stat self {};
    if (::lstat(bytes.constData(), &self) != 0)
        return status;
    status.exists = true;
    status.link = S_ISLNK(self.st_mode);
    // A link that resolves keeps its link mark but takes the target's data: a link to a 500-byte
    // file reports 500 bytes. For anything that is not a link, stat is not called and the lstat
    // result is used.
    if (!status.link || ::stat(bytes.constData(), &status.info) != 0)
        status.info = self;
    return status;
}

QString sizeText(const QByteArray& bytes, const struct stat& info)
{
    const QLocale locale;
    if (S_ISDIR(info.st_mode)) {
        qsizetype count = 0;
        if (DIR* dir = ::opendir(bytes.constData())) {
            // Counts direct entries only, hidden ones included; each comparison adds 1 except for
            // the folder's own "." and "..".
            while (const dirent* entry = ::readdir(dir))
                count += std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0;
            ::closedir(dir);
        }
        return count == 1 ? QStringLiteral("1 item") : QString("%1 items").arg(locale.toString(count));
    }
    const qint64 size = info.st_size;
    // Small sizes are given exactly; from 1024 on, a rounded figure comes first: 1536 reads "1.50
    // KiB (1,536 bytes)" in an English locale.
    if (size < 1024)
        return size == 1 ? QStringLiteral("1 byte") : QString("%1 bytes").arg(size);
    return QString("%1 (%2 bytes)").arg(locale.formattedDataSize(size), locale.toString(size));
}

// Three letters each for owner, group and others, in that order: mode 0754 gives "rwxr-xr--". The
// set-id and sticky bits are not shown.
QString accessText(mode_t mode)
{
    QString text;
    for (const auto& [read, write, exec] :
         {std::tuple{S_IRUSR, S_IWUSR, S_IXUSR}, std::tuple{S_IRGRP, S_IWGRP, S_IXGRP}, std::tuple{S_IROTH, S_IWOTH, S_IXOTH}}) {
        text += (mode & read) ? 'r' : '-';
        text += (mode & write) ? 'w' : '-';
        text += (mode & exec) ? 'x' : '-';
    }
    return text;
}

// Seconds and nanoseconds are joined as milliseconds, so 2 s and 500000000 ns become 2500. The
// cast comes before the multiplication so that it is done in 64 bits.
QString timeText(const struct timespec& time)
{
    return QLocale().toString(QDateTime::fromMSecsSinceEpoch(qint64(time.tv_sec) * 1000 + time.tv_nsec / 1000000),
                              QLocale::ShortFormat);
}

// An id without an account or group entry is shown as its number, for example "1000:users".
QString ownerText(const struct stat& info)
{
    const passwd* user = ::getpwuid(info.st_uid);
    const group* team = ::getgrgid(info.st_gid);
    return (user ? QString::fromLocal8Bit(user->pw_name) : QString::number(info.st_uid)) + ":" +
           (team ? QString::fromLocal8Bit(team->gr_name) : QString::number(info.st_gid));
}

// The kind of file, from its first bytes where it is a regular file (opened without waiting, so
// that nothing else can stall the dialog), else from what it is.
QString typeText(const QString& name, const QByteArray& bytes, const PathStatus& status)
{
    // Must come first: for a link that resolves, the mode below is the target's and would name the
    // target's kind.
    if (status.link)
        return QStringLiteral("Link");
    const mode_t mode = status.info.st_mode;
    if (S_ISDIR(mode))
        return QStringLiteral("Folder");
    const QMimeDatabase types;
    if (!S_ISREG(mode)) {
        const char* kind = S_ISFIFO(mode) ? "inode/fifo" : S_ISSOCK(mode) ? "inode/socket"
                           : S_ISCHR(mode) ? "inode/chardevice" : "inode/blockdevice";
        return types.mimeTypeForName(kind).comment();
    }
    const int fd = ::open(bytes.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // A file that cannot be opened is judged by its name's extension alone.
    if (fd < 0)
        return types.mimeTypeForFile(name, QMimeDatabase::MatchExtension).comment();
    QFile file;
    QString type;
    // On success the QFile owns the descriptor and closes it; if opening fails, it is still ours
    // to close.
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        type = types.mimeTypeForFileNameAndData(name, &file).comment();
    else
        ::close(fd);
    return type;
}

} // namespace

CShellPropertiesDlg::CShellPropertiesDlg(const QString& path, CWnd* pParentWnd)
    : CDialog(IDD_SHELL_PROPERTIES, pParentWnd), m_strPath(path)
{
}

// Only a dialog whose creation failed is deleted here. Afterwards it frees itself on closing, so
// callers must neither delete the pointer nor use it once the window is closed.
CShellPropertiesDlg* CShellPropertiesDlg::Show(const QString& path, CWnd* pParentWnd)
{
    if (path.isEmpty() || !StatusOf(shell::PathBytes(path)).exists)
        return nullptr;
    auto* dlg = new CShellPropertiesDlg(path, pParentWnd);
    if (!dlg->Create()) {
        delete dlg;
        return nullptr;
    }
    dlg->ShowWindow(SW_SHOW);
    return dlg;
}

BOOL CShellPropertiesDlg::OnInitDialog()
{
    // The file is reached by its own bytes; its names are shown with replacement characters
    // where those bytes are no UTF-8.
    const QByteArray bytes = shell::PathBytes(m_strPath);
    const PathStatus status = StatusOf(bytes);
    const QFileInfo info(m_strPath);
    // The root folder has no file name, so its whole path "/" is shown instead.
    const QString name = shell::ShownPath(info.fileName().isEmpty() ? m_strPath : info.fileName());
    QWidget* dialog = GetSafeHwnd();
    kit::Table table;
    // Adds one row, a caption with its value beside it; the caption also serves as the value's
    // name.
    const auto add = [&table](const QString& caption, int id, const QString& value) {
        table.push_back(kit::Label(caption + ":"));
        // Names are shown as they are, never as markup.
        table.push_back(kit::Note(id, value).Beside().Width(260).Name(caption).Setup([](QLabel* label) {
            label->setTextFormat(Qt::PlainText);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        }));
    };
    add("Name", IDC_PROP_NAME, name);
    add("Type", IDC_PROP_TYPE, typeText(name, bytes, status));
    if (status.link) {
        char target[PATH_MAX];
        // readlink adds no terminating NUL, so the text is bounded by the returned length; a
        // failure (-1) gives an empty value.
        const ssize_t length = ::readlink(bytes.constData(), target, sizeof target);
        add("Link to", IDC_PROP_TARGET,
            shell::ShownPath(shell::PathText(std::string_view(target, length > 0 ? size_t(length) : 0))));
    }
    add("Location", IDC_PROP_LOCATION, shell::ShownPath(info.absolutePath()));
    add("Size", IDC_PROP_SIZE, sizeText(bytes, status.info));
    add("Modified", IDC_PROP_MODIFIED, timeText(status.info.st_mtim));
    add("Accessed", IDC_PROP_ACCESSED, timeText(status.info.st_atim));
    add("Owner", IDC_PROP_OWNER, ownerText(status.info));
    add("Access", IDC_PROP_ACCESS, accessText(status.info.st_mode));
    table.push_back(kit::Stretch());
    table.push_back(kit::Buttons(kit::Close));
    kit::Build(this, table);
    CDialog::OnInitDialog();
    dialog->setWindowTitle(QString("%1 Properties").arg(name));
    return TRUE;
}

void CShellPropertiesDlg::OnOK()
{
    // Closing destroys the window, which leads to the deletion in PostNcDestroy.
    DestroyWindow();
}

void CShellPropertiesDlg::OnCancel()
{
    DestroyWindow();
}

void CShellPropertiesDlg::PostNcDestroy()
{
    // Valid only for a dialog made with new; no member may be touched after this.
    delete this;
}
