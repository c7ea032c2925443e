/*
 * Shows a remembered-answer prompt as a dialog and turns the button pressed and the box into a
 * PromptAnswer. PromptDialogAnswerer picks the requests meant for this dialog and moves to the
 * application's thread when called from another one. RunPromptDialog then runs the dialog there,
 * and Close copies the box into m_nDontShowAgain before the dialog ends.
 */
#include "capturewindows/CDlgPrompt.h"

#include "platform/framework/DialogKit.h"
#include "resources/StringTable.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QThread>

namespace {

// 246 by 128 dialog units.
constexpr int kTextWidth = 369;
// With a 6 by 13 pixel character a unit is 1.5 pixels wide and 1.625 high: 246 * 1.5 = 369 and 128
// * 1.625 = 208.
constexpr int kTextHeight = 208;

PromptAnswer RunPromptDialog(const PromptRequest& request)
{
    const bool notice = request.kind == PromptRequest::MessageBox;
    // Message id 0 is only a filler, as the request's own text replaces m_strText before the
    // dialog is built.
    CDlgPrompt dlg(QString(), 0, notice ? TRUE : FALSE);
    dlg.m_strText = request.text;
    const bool yes = (request.othersUsable ? dlg.DoBesideOtherWindows() : dlg.DoModal()) == IDOK;
    PromptAnswer answer;
    // Cancelling a question counts as No, while a notice keeps IDCANCEL.
    answer.result = notice ? (yes ? IDOK : IDCANCEL) : (yes ? IDYES : IDNO);
    answer.dontAskAgain = dlg.m_nDontShowAgain != 0;
    return answer;
}

} // namespace

CDlgPrompt::CDlgPrompt(const QString& name, UINT nMessageId, BOOL bNoButtons, CWnd* pParent)
    : CDlgSkin(prompt_ids::IDD_PROMPT, pParent), m_name(name), m_nMessageId(nMessageId),
      m_strText(LoadStringText(nMessageId)), m_bNoButtons(bNoButtons)
{
}

BOOL CDlgPrompt::OnInitDialog()
{
    auto* dialog = qobject_cast<QDialog*>(GetSafeHwnd());
    dialog->setWindowTitle(QString::fromLatin1(prompt_ids::kPromptCaption));

    kit::Build(this, {
        kit::Note(prompt_ids::IDC_PROMPT_TEXT, m_strText).Name("Message").Setup([](QLabel* text) {
            text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            text->setMinimumSize(kTextWidth, kTextHeight);
        }),
        kit::Check(prompt_ids::IDC_DONT_SHOW_AGAIN, "Don't display this message again")
            .Bind(kit::Checked(m_nDontShowAgain)),
        // A notice has no answer to give, only an OK that closes it; a question says Yes or No.
        kit::Buttons(m_bNoButtons ? kit::Ok : kit::Ok | kit::Cancel).Beside()
            .Relabel(kit::Ok, m_bNoButtons ? QStringLiteral("OK") : QStringLiteral("&Yes"))
            .Relabel(kit::Cancel, "&No"),
    });
    return CDlgSkin::OnInitDialog();
}

void CDlgPrompt::OnOK()
{
    Close(IDOK);
}

void CDlgPrompt::OnCancel()
{
    // Goes through Close and not the base class, so a ticked box counts with No as well.
    Close(IDCANCEL);
}

void CDlgPrompt::Close(int result)
{
    // The box is read back before the dialog goes; ShowPrompt keeps what it says.
    UpdateData(TRUE);
    EndDialog(result);
}

PromptAnswerer PromptDialogAnswerer(PromptAnswerer others)
{
    return [others](const PromptRequest& request) {
        if (!IsRememberedPrompt(request))
            return others ? others(request) : SafeAnswer(request);
        QCoreApplication* app = QCoreApplication::instance();
        // Widgets need a QApplication. The cast also fails on a null instance, so app is valid
        // below.
        if (!qobject_cast<QApplication*>(app))
            return others ? others(request) : SafeAnswer(request);
        PromptAnswer answer;
        // Capturing answer by reference is sound because both ways of calling run return only
        // after it has finished.
        const auto run = [&] { answer = RunPromptDialog(request); };
        // The dialog lives on the user-interface thread; a worker waits for it there.
        if (QThread::currentThread() == app->thread())
            run();
        else
            QMetaObject::invokeMethod(app, run, Qt::BlockingQueuedConnection);
        return answer;
    };
}
