/*
 * Shows one number field bound to m_nLevel, with OK and Cancel.
 */
#include "editor/DlgAppSetting.h"

#include "editor/Ids.h"
#include "platform/framework/DialogKit.h"

#include <QWidget>


using namespace editor_ids;

DlgAppSetting::DlgAppSetting(CWnd* pParent, int nLevel)
    : CDialog(IDD_UNDO_LEVEL, pParent), m_nLevel(nLevel)
{
}

BOOL DlgAppSetting::OnInitDialog()
{
    QWidget* dlg = GetSafeHwnd();
    dlg->setWindowTitle(QStringLiteral("Undo/Redo Level"));
    // The field is bound to the member itself, and the controls exist before the base class runs
    // its own initialisation.
    kit::Build(this, {
        kit::Label("Undo Level:"),
        kit::Edit(IDC_UNDO_LEVEL).Beside().Bind(kit::Number(m_nLevel, 0, kMaxUndoLevelEntry)),
        kit::Buttons(kit::Ok | kit::Cancel),
    });
    return CDialog::OnInitDialog();
}
