/*
 * Runs a dialog on a QDialog whose accept and reject are turned into OnOK and OnCancel, which end
 * in EndDialog. Run creates the window, waits in exec() or in a local event loop, destroys the
 * window and returns the stored code. A result of -1 means that nobody has ended the dialog yet.
 */
#include "platform/framework/CDialog.h"

#include "platform/framework/Prompts.h"

#include <QDialog>
#include <QEventLoop>

namespace {

// Enter, Esc and the window's close button go through the dialog's OnOK and OnCancel.
class DialogWidget : public QDialog
{
public:
    DialogWidget(CDialog* dlg, QWidget* parent) : QDialog(parent), m_pDlg(dlg) {}

    void accept() override { m_pDlg->OnOK(); }
    void reject() override { m_pDlg->OnCancel(); }
    // Calls the base done() directly, so ending the dialog does not come back through OnOK or
    // OnCancel.
    void finish(int result) { QDialog::done(result); }

private:
    CDialog* m_pDlg;
};

} // namespace

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate)
{
    m_pParentWnd = pParentWnd;
}

CDialog::~CDialog() = default;

QWidget* CDialog::CreateDialogWidget(QWidget* parent)
{
    return new DialogWidget(this, parent);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    if (nIDTemplate)
        m_nIDTemplate = nIDTemplate;
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    if (!GetSafeHwnd())
        Attach(CreateDialogWidget(m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr));
    // Reset before OnInitDialog, which may already call EndDialog; Run then sees a code other than
    // -1 and never shows the dialog.
    m_nModalResult = -1;
    return OnInitDialog();
}

INT_PTR CDialog::DoModal()
{
    return Run(true);
}

INT_PTR CDialog::DoBesideOtherWindows()
{
    return Run(false);
}

INT_PTR CDialog::Run(bool blockOthers)
{
    if (!Create())
        return IDCANCEL;
    auto* dialog = qobject_cast<QDialog*>(GetSafeHwnd());
    if (!dialog)
        return IDCANCEL;
    // As the message boxes: a top-most window of the program never covers the dialog.
    KeepAboveTopMost(dialog);
    if (m_nModalResult == -1 && blockOthers) {
        dialog->exec();
    } else if (m_nModalResult == -1) {
        dialog->setWindowModality(Qt::NonModal);
        QEventLoop loop;
        QObject::connect(dialog, &QDialog::finished, &loop, &QEventLoop::quit);
        // If the widget is deleted without finishing, this still ends the loop; the result stays
        // -1 and becomes IDCANCEL below.
        QObject::connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
        dialog->show();
        loop.exec();
    }
    DestroyWindow();
    return m_nModalResult == -1 ? IDCANCEL : m_nModalResult;
}

void CDialog::EndDialog(int nResult)
{
    m_nModalResult = nResult;
    if (auto* dialog = dynamic_cast<DialogWidget*>(GetSafeHwnd()))
        dialog->finish(nResult);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::OnClose()
{
    OnCancel();
}
