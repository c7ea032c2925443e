/*
 * Lets the user pick one entry of a file list and hands back its row; the caller's list is held by
 * reference, so it must outlive the dialog.
 */
#include "editor/CDlgFileList.h"

#include "editor/Ids.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/DialogKit.h"

#include <QListWidget>

using namespace editor_ids;

CDlgFileList::CDlgFileList(const QStringList& files, CWnd* pParent)
    : CDlgSkin(IDD_FILE_LIST, pParent), m_files(files)
{
}

BOOL CDlgFileList::OnInitDialog()
{
    QWidget* dlg = GetSafeHwnd();
    dlg->setWindowTitle(QStringLiteral("Goto the special Image"));
    kit::Build(this, {
        kit::List(IDC_FILE_LIST, "Files").Items(m_files).Width(360),
        kit::Buttons(kit::Ok | kit::Cancel),
    });
    return CDlgSkin::OnInitDialog();
}

void CDlgFileList::DoDataExchange(CDataExchange* pDX)
{
    auto* list = qobject_cast<QListWidget*>(pDX->PrepareCtrl(IDC_FILE_LIST));
    if (!list)
        return;
    // A current row that is not selected counts as no choice and gives -1. Going the other way, -1
    // leaves the list without a current row.
    if (pDX->m_bSaveAndValidate)
        m_nIndex =
            list->currentItem() && list->currentItem()->isSelected() ? list->currentRow() : -1;
    else
        list->setCurrentRow(m_nIndex);
}
