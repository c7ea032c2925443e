/*
 * Packs a text and its button captions into a PromptRequest and turns the answer into a valid
 * button index.
 */
#include "richtext/CButtonDialog.h"

// An empty caption string is tested first because splitting it would give one button without a
// caption.
CButtonDialog::CButtonDialog(const QString& text, const QString& caption, const QString& buttons,
                             UINT nStyle, const int*)
    : m_strText(text), m_strCaption(caption),
      m_buttons(buttons.isEmpty() ? QStringList() : buttons.split('\n')), m_nStyle(nStyle)
{
}

INT_PTR CButtonDialog::DoModal()
{
    // An answer outside the list becomes the cancel index, or 0 when none is set.
    const int fallback = m_nCancel >= 0 ? m_nCancel : 0;
    if (m_buttons.isEmpty())
        return fallback;
    PromptRequest request;
    request.kind = PromptRequest::Buttons;
    request.text = m_strText;
    request.caption = m_strCaption;
    request.type = m_nStyle;
    request.buttons = m_buttons;
    request.defaultButton = m_nDefButton;
    request.cancelButton = m_nCancel;
    const int result = Ask(request).result;
    return result >= 0 && result < m_buttons.size() ? result : fallback;
}
