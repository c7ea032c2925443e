#include "captor/CDlgFolder.h"

#include "captor/DialogParts.h"
#include "platform/framework/DataExchange.h"
#include "platform/pack/CBCGPEdit.h"
#include "settings/DataFolder.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace dialogparts;

CDlgFolder::CDlgFolder(UINT nSubFolderId, CWnd* pParent) : CDialog(IDD, pParent), m_nSubFolderId(nSubFolderId) {}

BOOL CDlgFolder::OnInitDialog()
{
    QDialog* dialog = DialogOf(*this);
    dialog->setWindowTitle("Profile Folder");
    auto* edit = new CBCGPEdit;
    edit->setAccessibleName("Folder");
    edit->EnableFolderBrowseButton();
    edit->setMinimumWidth(360);
    QPushButton* reset = Button("&Reset");
    QPushButton* go = Button("&GO");
    QObject::connect(reset, &QPushButton::clicked, dialog, [this] { OnReset(); });
    QObject::connect(go, &QPushButton::clicked, dialog, [this] { OnGo(); });
    auto* row = new QHBoxLayout;
    row->addWidget(edit, 1);
    row->addWidget(reset);
    row->addWidget(go);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel("Folder:"));
    layout->addLayout(row);
    layout->addWidget(OkCancel(*this));
    SetDlgItem(IDC_FOLDER, edit);
    SetDlgItem(IDC_RESET, reset);
    SetDlgItem(IDC_GO, go);
    m_strFolder = GetDataFolder(m_nSubFolderId);
    return CDialog::OnInitDialog();
}

void CDlgFolder::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_FOLDER, m_strFolder);
}

void CDlgFolder::OnReset()
{
    m_strFolder = ResetDataFolder(m_nSubFolderId);
    UpdateData(FALSE);
}

void CDlgFolder::OnGo()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(m_strFolder));
}
