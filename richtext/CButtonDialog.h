#pragma once
// A message box with free button captions; the result is the index of the button pressed.
// With a prompt answerer installed (tests), the question goes to it: the request carries the
// text, caption and icon as a message box does, and the button captions, newline-separated, in
// its filter; the answer's result is the button index.

#include "platform/framework/WindowMessages.h"

#include <QString>
#include <QStringList>

class CButtonDialog
{
public:
    CButtonDialog(const QString& text, const QString& caption, const QString& buttons,
                  UINT nStyle = 0, const int* helpIds = nullptr);

    INT_PTR DoModal();

    int m_nDefButton = 0;
    int m_nCancel = -1;

private:
    QString m_strText;
    QString m_strCaption;
    QStringList m_buttons;
    UINT m_nStyle;
};
