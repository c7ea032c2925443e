#include "pages/CDlgCreateSet.h"

#include "pages/PageControls.h"
#include "platform/base/Ask.h"
#include "resources/StringTable.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace pagecontrols;

CDlgCreateSet::CDlgCreateSet(CWnd* pParent) : CDialog(IDD_CREATE_SET, pParent) {}

BOOL CDlgCreateSet::OnInitDialog()
{
    QWidget* dlg = GetSafeHwnd();
    dlg->setWindowTitle(QStringLiteral("Create Set"));
    auto* column = new QVBoxLayout(dlg);
    auto* form = new QFormLayout;
    form->addRow("Title:", Edit(this, dlg, IDC_SET_TITLE, "Title:"));
    auto* description = new QPlainTextEdit(dlg);
    description->setAccessibleName(QStringLiteral("Description:"));
    SetDlgItem(IDC_SET_DESCRIPTION, description);
    form->addRow("Description:", description);
    column->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dlg);
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("Cancel"));
    column->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dlg, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dlg, [this] { OnCancel(); });
    return CDialog::OnInitDialog();
}

void CDlgCreateSet::OnOK()
{
    m_strTitle = qobject_cast<QLineEdit*>(GetDlgItem(IDC_SET_TITLE))->text();
    m_strDescription = qobject_cast<QPlainTextEdit*>(GetDlgItem(IDC_SET_DESCRIPTION))->toPlainText();
    if (m_strTitle.isEmpty()) {
        AskMessage(LoadStringText(IDS_SET_NEEDS_TITLE), MB_OK);
        return;
    }
    CDialog::OnOK();
}
