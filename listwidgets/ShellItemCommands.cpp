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
#include <fcntl.h>
#include <sys/stat.h>

using namespace explorerui;

namespace explorerui {

QString RenameShellItem(const QString& oldPath, const QString& name)
{
    const QFileInfo old(oldPath);
    if (name.isEmpty() || name.contains('/') || name == "." || name == ".." || name.contains(QChar(0))) {
        AskMessage(QString("\"%1\" is not a valid name.").arg(name), MB_OK | MB_ICONERROR);
        return {};
    }
    const QString newPath = old.absolutePath() + "/" + name;
    if (newPath == oldPath)
        return {};
    // The names' own bytes, which may not be UTF-8.
    const QByteArray from = shell::PathBytes(oldPath);
    const QByteArray to = shell::PathBytes(newPath);
    struct stat taken {};
    if (::lstat(to.constData(), &taken) == 0) {
        AskMessage(QString("Cannot rename %1: %2 already exists.").arg(shell::ShownPath(old.fileName()), name),
                   MB_OK | MB_ICONERROR);
        return {};
    }
    // Files and folders alike, and never over a name taken meanwhile.
    int done = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    if (done != 0 && errno == EINVAL && ::lstat(to.constData(), &taken) != 0)
        done = ::rename(from.constData(), to.constData()); // a file system without the flag
    if (done != 0) {
        const int error = errno;
        AskMessage(QString("Cannot rename %1: %2").arg(shell::ShownPath(oldPath), QString::fromLocal8Bit(strerror(error))),
                   MB_OK | MB_ICONERROR);
        return {};
    }
    return newPath;
}

bool DeleteShellItems(const QStringList& paths, bool permanently)
{
    if (paths.isEmpty())
        return false;
    if (permanently) {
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

QString sizeText(const QFileInfo& info)
{
    const QLocale locale;
    if (info.isDir()) {
        const qsizetype count = QDir(info.filePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                                QDir::NoDotAndDotDot).size();
        return count == 1 ? QStringLiteral("1 item") : QString("%1 items").arg(locale.toString(count));
    }
    const qint64 bytes = info.size();
    if (bytes < 1024)
        return bytes == 1 ? QStringLiteral("1 byte") : QString("%1 bytes").arg(bytes);
    return QString("%1 (%2 bytes)").arg(locale.formattedDataSize(bytes), locale.toString(bytes));
}

QString accessText(const QFileInfo& info)
{
    const QFile::Permissions p = info.permissions();
    QString text;
    for (const auto& [read, write, exec] : {std::tuple{QFile::ReadOwner, QFile::WriteOwner, QFile::ExeOwner},
                                            std::tuple{QFile::ReadGroup, QFile::WriteGroup, QFile::ExeGroup},
                                            std::tuple{QFile::ReadOther, QFile::WriteOther, QFile::ExeOther}}) {
        text += p.testFlag(read) ? 'r' : '-';
        text += p.testFlag(write) ? 'w' : '-';
        text += p.testFlag(exec) ? 'x' : '-';
    }
    return text;
}

QString timeText(const QDateTime& time)
{
    return time.isValid() ? QLocale().toString(time, QLocale::ShortFormat) : QString();
}

} // namespace

CShellPropertiesDlg::CShellPropertiesDlg(const QString& path, CWnd* pParentWnd)
    : CDialog(IDD_SHELL_PROPERTIES, pParentWnd), m_strPath(path)
{
}

CShellPropertiesDlg* CShellPropertiesDlg::Show(const QString& path, CWnd* pParentWnd)
{
    if (path.isEmpty() || (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink()))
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
    const QFileInfo info(m_strPath);
    const QString name = info.fileName().isEmpty() ? m_strPath : info.fileName();
    const QString type = info.isSymLink() ? QStringLiteral("Link")
                         : info.isDir()   ? QStringLiteral("Folder")
                                          : QMimeDatabase().mimeTypeForFile(info).comment();
    QWidget* dialog = GetSafeHwnd();
    kit::Table table;
    const auto add = [&table](const QString& caption, int id, const QString& value) {
        table.push_back(kit::Label(caption + ":"));
        // Names are shown as they are, never as markup.
        table.push_back(kit::Note(id, value).Beside().Width(260).Name(caption).Setup([](QLabel* label) {
            label->setTextFormat(Qt::PlainText);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        }));
    };
    add("Name", IDC_PROP_NAME, name);
    add("Type", IDC_PROP_TYPE, type);
    if (info.isSymLink())
        add("Link to", IDC_PROP_TARGET, info.symLinkTarget());
    add("Location", IDC_PROP_LOCATION, info.absolutePath());
    add("Size", IDC_PROP_SIZE, sizeText(info));
    add("Modified", IDC_PROP_MODIFIED, timeText(info.lastModified()));
    add("Accessed", IDC_PROP_ACCESSED, timeText(info.lastRead()));
    add("Owner", IDC_PROP_OWNER, info.owner() + ":" + info.group());
    add("Access", IDC_PROP_ACCESS, accessText(info));
    table.push_back(kit::Stretch());
    table.push_back(kit::Buttons(kit::Close));
    kit::Build(this, table);
    CDialog::OnInitDialog();
    dialog->setWindowTitle(QString("%1 Properties").arg(name));
    return TRUE;
}

void CShellPropertiesDlg::OnOK()
{
    DestroyWindow();
}

void CShellPropertiesDlg::OnCancel()
{
    DestroyWindow();
}

void CShellPropertiesDlg::PostNcDestroy()
{
    delete this;
}
