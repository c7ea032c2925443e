#pragma once
// A message box with free button captions; the result is the index of the button pressed. It is
// asked as a button box (Ask), so whoever answers the program's questions answers it: the
// program's dialogs, or a test.

#include "platform/base/Ask.h"
#include "platform/framework/WindowMessages.h"

#include <QString>
#include <QStringList>

class CButtonDialog
{
public:
    // The buttons' captions are newline-separated.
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
