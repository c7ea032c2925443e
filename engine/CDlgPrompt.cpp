#include "engine/CDlgPrompt.h"

#include "platform/framework/DataExchange.h"
#include "platform/registry/AppProfile.h"
#include "resources/StringTable.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char* const kPromptSection = "Prompt";
const char* const kCaption = "Comfirm";
// 246 by 128 dialog units.
constexpr int kTextWidth = 369;
constexpr int kTextHeight = 208;

} // namespace

int ShowPrompt(const QString& name, UINT nMessageId, BOOL bNoButtons, CWnd* pParent)
{
    if (appprofile::GetProfileInt(kPromptSection, name, 0) == 0) {
        CDlgPrompt dlg(name, nMessageId, bNoButtons, pParent);
        return int(dlg.DoModal());
    }
    return int(appprofile::GetProfileInt(kPromptSection, LoadStringText(nMessageId), IDCANCEL));
}

CDlgPrompt::CDlgPrompt(const QString& name, UINT nMessageId, BOOL bNoButtons, CWnd* pParent)
    : CDialog(prompt_ids::IDD_PROMPT, pParent), m_name(name), m_nMessageId(nMessageId),
      m_bNoButtons(bNoButtons)
{
}

BOOL CDlgPrompt::OnInitDialog()
{
    auto* dialog = qobject_cast<QDialog*>(GetSafeHwnd());
    dialog->setWindowTitle(QString::fromLatin1(kCaption));

    auto* text = new QLabel(LoadStringText(m_nMessageId));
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

    SetDlgItem(prompt_ids::IDC_PROMPT_TEXT, text);
    SetDlgItem(prompt_ids::IDC_DONT_SHOW_AGAIN, check);
    SetDlgItem(IDOK, yes);
    SetDlgItem(IDCANCEL, no);
    return CDialog::OnInitDialog();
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
    Close(IDCANCEL);
}

void CDlgPrompt::Close(int result)
{
    UpdateData(TRUE);
    EndDialog(result);
    appprofile::WriteProfileInt(kPromptSection, m_name, m_nDontShowAgain ? 1 : 0);
    if (m_nDontShowAgain)
        appprofile::WriteProfileInt(kPromptSection, LoadStringText(m_nMessageId), result);
}
