#include "editor/DlgAppSetting.h"

#include "editor/DialogButtons.h"
#include "editor/Ids.h"
#include "pages/PageControls.h"
#include "platform/framework/DataExchange.h"

#include <QFormLayout>
#include <QVBoxLayout>

using namespace editor_ids;

DlgAppSetting::DlgAppSetting(CWnd* pParent, int nLevel)
    : CDialog(IDD_UNDO_LEVEL, pParent), m_nLevel(nLevel)
{
}

BOOL DlgAppSetting::OnInitDialog()
{
    QWidget* dlg = GetSafeHwnd();
    dlg->setWindowTitle(QStringLiteral("Undo/Redo Level"));
    auto* column = new QVBoxLayout(dlg);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Undo Level:"),
                 pagecontrols::Edit(this, dlg, IDC_UNDO_LEVEL, QStringLiteral("Undo Level:")));
    column->addLayout(form);
    column->addWidget(DialogButtons(*this));
    return CDialog::OnInitDialog();
}

void DlgAppSetting::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_UNDO_LEVEL, m_nLevel);
    DDV_MinMaxInt(pDX, m_nLevel, 0, kMaxUndoLevelEntry);
}
