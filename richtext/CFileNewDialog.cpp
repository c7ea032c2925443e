#include "richtext/CFileNewDialog.h"

#include "platform/framework/DataExchange.h"
#include "resources/StringTable.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {
constexpr int IDC_DATEDIALOG_LIST = 1018;
constexpr int IDD_FILENEW = 809;
} // namespace

CFileNewDialog::CFileNewDialog() : CDlgSkin(IDD_FILENEW) {}

BOOL CFileNewDialog::OnInitDialog()
{
    auto* layout = new QVBoxLayout(GetSafeHwnd());
    auto* list = new QListWidget;
    for (UINT id : {891u, 888u, 884u})
        list->addItem(LoadStringText(id));
    list->setAccessibleName(LoadStringText(891));
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    for (auto [which, text] : {std::pair{QDialogButtonBox::Ok, "OK"}, {QDialogButtonBox::Cancel, "Cancel"}}) {
        buttons->button(which)->setText(text);
        buttons->button(which)->setAccessibleName(text);
    }
    layout->addWidget(buttons);
    SetDlgItem(IDC_DATEDIALOG_LIST, list);
    QObject::connect(list, &QListWidget::itemDoubleClicked, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::accepted, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, [this] { OnCancel(); });
    GetSafeHwnd()->setWindowTitle(QStringLiteral("New"));
    const BOOL result = CDlgSkin::OnInitDialog();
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
