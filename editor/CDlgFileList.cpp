#include "editor/CDlgFileList.h"

#include "editor/DialogButtons.h"
#include "editor/Ids.h"
#include "platform/framework/DataExchange.h"

#include <QListWidget>
#include <QVBoxLayout>

using namespace editor_ids;

CDlgFileList::CDlgFileList(const QStringList& files, CWnd* pParent)
    : CDlgSkin(IDD_FILE_LIST, pParent), m_files(files)
{
}

BOOL CDlgFileList::OnInitDialog()
{
    QWidget* dlg = GetSafeHwnd();
    dlg->setWindowTitle(QStringLiteral("Goto the special Image"));
    auto* column = new QVBoxLayout(dlg);
    auto* list = new QListWidget(dlg);
    list->setAccessibleName(QStringLiteral("Files"));
    list->addItems(m_files);
    list->setMinimumWidth(360);
    SetDlgItem(IDC_FILE_LIST, list);
    column->addWidget(list, 1);
    column->addWidget(DialogButtons(*this));
    return CDlgSkin::OnInitDialog();
}

void CDlgFileList::DoDataExchange(CDataExchange* pDX)
{
    auto* list = qobject_cast<QListWidget*>(pDX->PrepareCtrl(IDC_FILE_LIST));
    if (!list)
        return;
    if (pDX->m_bSaveAndValidate)
        m_nIndex =
            list->currentItem() && list->currentItem()->isSelected() ? list->currentRow() : -1;
    else
        list->setCurrentRow(m_nIndex);
}
