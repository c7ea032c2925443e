#pragma once
// The dialog of the remembered-answer prompts (settings/ShowPrompt.h): the message, the box
// "Don't display this message again" and "&Yes"/"&No"; a notice has an OK in their place. ShowPrompt asks through Ask; the program answers those requests with this dialog
// (PromptDialogAnswerer), and ShowPrompt remembers what the user chose.
// User-interface thread only.

#include "controls/CDlgSkin.h"
#include "platform/base/Ask.h"
#include "settings/ShowPrompt.h"

#include <QString>

namespace prompt_ids {
constexpr UINT IDD_PROMPT = 32275;
constexpr int IDC_DONT_SHOW_AGAIN = 1142;
constexpr int IDC_PROMPT_TEXT = 1149;
} // namespace prompt_ids

class CDlgPrompt : public CDlgSkin
{
public:
    CDlgPrompt(const QString& name, UINT nMessageId, BOOL bNoButtons, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    QString m_name;
    UINT m_nMessageId;
    // The message shown: the message id's text unless the asker gave the text itself.
    QString m_strText;
    BOOL m_bNoButtons;
    int m_nDontShowAgain = 0;

private:
    void Close(int result);
};

// Answers the remembered-answer prompts (IsRememberedPrompt) with CDlgPrompt over the active
// window: IDYES/IDNO for a question, IDOK/IDCANCEL for a notice, and the box's state. Every other
// request goes to others (the safe answer when there are none).
PromptAnswerer PromptDialogAnswerer(PromptAnswerer others);
