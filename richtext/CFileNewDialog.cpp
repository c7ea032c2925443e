#include "richtext/CFileNewDialog.h"

#include "platform/framework/DataExchange.h"
#include "resources/StringTable.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace {
constexpr int IDC_DATEDIALOG_LIST = 1018;
constexpr int IDD_FILENEW = 131;
} // namespace

CFileNewDialog::CFileNewDialog() : CDialog(IDD_FILENEW) {}

BOOL CFileNewDialog::OnInitDialog()
{
    auto* layout = new QVBoxLayout(GetSafeHwnd());
    auto* list = new QListWidget;
    for (UINT id : {891u, 888u, 884u})
        list->addItem(LoadStringText(id));
    list->setAccessibleName(LoadStringText(891));
    layout->addWidget(list);
    SetDlgItem(IDC_DATEDIALOG_LIST, list);
    QObject::connect(list, &QListWidget::itemDoubleClicked, [this] { OnOK(); });
    const BOOL result = CDialog::OnInitDialog();
    list->setCurrentRow(m_nSel);
    return result;
}

void CFileNewDialog::DoDataExchange(CDataExchange* pDX)
{
    auto* list = static_cast<QListWidget*>(GetDlgItem(IDC_DATEDIALOG_LIST));
    if (pDX->m_bSaveAndValidate)
        m_nSel = list->currentRow();
    else
        list->setCurrentRow(m_nSel);
}
