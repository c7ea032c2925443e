/*
 * Shows one data sub-folder in a bound edit box and lets the user browse for, reset or open it.
 * OnInitDialog reads the current folder into the string before it builds the controls bound to it,
 * and both buttons work on that same string.
 */
#include "captor/CDlgFolder.h"

#include "platform/framework/DialogKit.h"
#include "platform/pack/CBCGPEdit.h"
#include "settings/DataFolder.h"

#include <QDesktopServices>
#include <QUrl>

CDlgFolder::CDlgFolder(UINT nSubFolderId, CWnd* pParent) : CDialog(IDD, pParent), m_nSubFolderId(nSubFolderId) {}

BOOL CDlgFolder::OnInitDialog()
{
    GetSafeHwnd()->setWindowTitle("Profile Folder");
    m_strFolder = GetDataFolder(m_nSubFolderId);
    kit::Build(this, {
        kit::Label("Folder:"),
        kit::Custom<CBCGPEdit>(IDC_FOLDER, "Folder").Width(360).Bind(kit::Text(m_strFolder))
            .Setup([](CBCGPEdit* edit) { edit->EnableFolderBrowseButton(); }),
        kit::Button(IDC_RESET, "&Reset").Beside().Action([this] { OnReset(); }),
        kit::Button(IDC_GO, "&GO").Beside().Action([this] { OnGo(); }),
        kit::Buttons(kit::Ok | kit::Cancel),
    });
    return CDialog::OnInitDialog();
}

void CDlgFolder::OnReset()
{
    m_strFolder = ResetDataFolder(m_nSubFolderId);
    // FALSE copies from the string to the edit; without it the box would still show the old
    // folder.
    UpdateData(FALSE);
}

void CDlgFolder::OnGo()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(m_strFolder));
}
