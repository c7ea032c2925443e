/*
 * Collects a set's title and description through boxes bound to the two public strings, which the
 * caller can fill beforehand and read after OK.
 */
#include "pages/CDlgCreateSet.h"

#include "platform/base/Ask.h"
#include "platform/framework/DialogKit.h"
#include "resources/StringTable.h"

#include <QWidget>

CDlgCreateSet::CDlgCreateSet(CWnd* pParent) : CDialog(IDD_CREATE_SET, pParent) {}

BOOL CDlgCreateSet::OnInitDialog()
{
    GetSafeHwnd()->setWindowTitle(QStringLiteral("Create Set"));
    kit::Build(this, {
        kit::Label("Title:"),
        kit::Edit(IDC_SET_TITLE).Beside().Bind(kit::Text(m_strTitle)),
        kit::Label("Description:").Align(Qt::AlignTop),
        kit::MultiLine(IDC_SET_DESCRIPTION).Beside().Bind(kit::Text(m_strDescription)),
        kit::Buttons(kit::Ok | kit::Cancel),
    });
    return CDialog::OnInitDialog();
}

void CDlgCreateSet::OnOK()
{
    // The boxes must be read first, or the test would look at the title from before the typing.
    UpdateData(TRUE);
    if (m_strTitle.isEmpty()) {
        AskMessage(LoadStringText(IDS_SET_NEEDS_TITLE), MB_OK);
        return;
    }
    CDialog::OnOK();
}
