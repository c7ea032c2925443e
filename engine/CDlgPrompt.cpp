/*
 * Shows a message with a "don't display again" box, as a yes/no question or as a notice without
 * buttons. PromptDialogAnswerer wraps another answerer: prompts that can be remembered go to
 * RunPromptDialog, which fills a CDlgPrompt, runs it and turns its result and the box into a
 * PromptAnswer, while the others are passed on. Both ways of closing go through Close, so the box
 * is read whichever answer is given.
 */
#include "engine/CDlgPrompt.h"

#include "platform/framework/DataExchange.h"
#include "resources/StringTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace {

// 246 by 128 dialog units.
constexpr int kTextWidth = 369;
// A dialog unit is a quarter of the base width and an eighth of the base height. With a base of 6
// by 13 pixels, 246 * 6 / 4 = 369 and 128 * 13 / 8 = 208.
constexpr int kTextHeight = 208;

PromptAnswer RunPromptDialog(const PromptRequest& request)
{
    const bool notice = request.kind == PromptRequest::MessageBox;
    CDlgPrompt dlg(QString(), 0, notice ? TRUE : FALSE);
    // Replaces the text the constructor loaded for id 0. It must be set before DoModal, because
    // OnInitDialog copies it into the label.
    dlg.m_strText = request.text;
    const bool yes = dlg.DoModal() == IDOK;
    PromptAnswer answer;
    // Anything but IDOK counts as the negative answer, so closing a question's window means No.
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

    auto* text = new QLabel(m_strText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setMinimumSize(kTextWidth, kTextHeight);
    text->setAccessibleName(QStringLiteral("Message"));
    auto* check = new QCheckBox(QStringLiteral("Don't display this message again"));
    check->setAccessibleName(check->text());
    auto* yes = new QPushButton(QStringLiteral("&Yes"));
    auto* no = new QPushButton(QStringLiteral("&No"));
    yes->setAccessibleName(QStringLiteral("Yes"));
    no->setAccessibleName(QStringLiteral("No"));
    yes->setDefault(true);
    QObject::connect(yes, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(no, &QPushButton::clicked, dialog, &QDialog::reject);
    // A notice has no answer to give: the user closes it.
    yes->setVisible(!m_bNoButtons);
    no->setVisible(!m_bNoButtons);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(check);
    buttons->addStretch();
    buttons->addWidget(yes);
    buttons->addWidget(no);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(text);
    layout->addLayout(buttons);

    // DoDataExchange finds the check box by its id, so the controls are registered before the base
    // class takes over.
    SetDlgItem(prompt_ids::IDC_PROMPT_TEXT, text);
    SetDlgItem(prompt_ids::IDC_DONT_SHOW_AGAIN, check);
    SetDlgItem(IDOK, yes);
    SetDlgItem(IDCANCEL, no);
    return CDlgSkin::OnInitDialog();
}

void CDlgPrompt::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, prompt_ids::IDC_DONT_SHOW_AGAIN, m_nDontShowAgain);
}

void CDlgPrompt::OnOK()
{
    Close(IDOK);
}

void CDlgPrompt::OnCancel()
{
    // "No" keeps the state of the box too, so a question can be silenced with either answer.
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
        // Without a QApplication no widget can be shown, so such a program also falls back to the
        // other answerer.
        if (!qobject_cast<QApplication*>(app))
            return others ? others(request) : SafeAnswer(request);
        PromptAnswer answer;
        const auto run = [&] { answer = RunPromptDialog(request); };
        // The dialog lives on the user-interface thread; a worker waits for it there.
        if (QThread::currentThread() == app->thread())
            run();
        else
            QMetaObject::invokeMethod(app, run, Qt::BlockingQueuedConnection);
        return answer;
    };
}
