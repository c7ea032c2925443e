#pragma once
// What the explorer's file list and folder tree do to the files and folders a user picks:
// rename, delete (to the trash, or for good after a question) and show their properties.

#include "platform/framework/CDialog.h"

#include <QString>
#include <QStringList>

namespace explorerui {

// Renames the file or folder at the path to the name in the same folder. A name that is no file
// name ("", ".", "..", one with "/" or NUL) or that is taken is refused with a message: nothing
// is ever replaced. The new path; empty when refused or when the rename failed (said with the
// system's reason). The name is typed over the shown one: replacement characters left where the
// shown name had them keep the bytes they stood for.
QString RenameShellItem(const QString& oldPath, const QString& typed);

// Deletes the paths: to the trash, or, permanently, for good once the user says yes (a question
// nobody answers is no). False when the user said no; each failure is said with its reason.
bool DeleteShellItems(const QStringList& paths, bool permanently);

} // namespace explorerui

// The read-only properties of a file or folder: name, kind, place, size, times, owner and
// access. It stays open beside its window until closed, and frees itself.
class CShellPropertiesDlg : public CDialog
{
public:
    explicit CShellPropertiesDlg(const QString& path, CWnd* pParentWnd = nullptr);

    // Makes and shows the dialog for the path; the dialog, or null for a path that is gone.
    static CShellPropertiesDlg* Show(const QString& path, CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    void PostNcDestroy() override;

private:
    QString m_strPath;
};
