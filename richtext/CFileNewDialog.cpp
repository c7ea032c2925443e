/*
 * Shows a list of document types and keeps the chosen row in m_nSel, which the caller may set
 * beforehand to preselect a row.
 */
#include "richtext/CFileNewDialog.h"

#include "platform/framework/DataExchange.h"
#include "platform/framework/DialogKit.h"
#include "resources/StringTable.h"

#include <QListWidget>

namespace {
constexpr int IDC_DATEDIALOG_LIST = 1018;
constexpr int IDD_FILENEW = 809;
} // namespace

CFileNewDialog::CFileNewDialog() : CDlgSkin(IDD_FILENEW) {}

BOOL CFileNewDialog::OnInitDialog()
{
    QStringList kinds;
    // The order matters: m_nSel is a row number, so moving an id changes what a stored choice
    // means.
    for (UINT id : {891u, 888u, 884u})
        kinds << LoadStringText(id);
    kit::Build(this, {
        kit::List(IDC_DATEDIALOG_LIST, LoadStringText(891)).Items(kinds).Setup([this](QListWidget* list) {
            QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this] { OnOK(); });
        }),
        kit::Buttons(kit::Ok | kit::Cancel),
    });
    // The list can be fetched only after Build has created it.
    auto* list = static_cast<QListWidget*>(GetDlgItem(IDC_DATEDIALOG_LIST));
    GetSafeHwnd()->setWindowTitle(QStringLiteral("New"));
    const BOOL result = CDlgSkin::OnInitDialog();
    list->setCurrentRow(m_nSel);
    return result;
}

// Saving with no row selected stores -1, the value currentRow gives then.
void CFileNewDialog::DoDataExchange(CDataExchange* pDX)
{
    auto* list = static_cast<QListWidget*>(GetDlgItem(IDC_DATEDIALOG_LIST));
    if (pDX->m_bSaveAndValidate)
        m_nSel = list->currentRow();
    else
        list->setCurrentRow(m_nSel);
}
