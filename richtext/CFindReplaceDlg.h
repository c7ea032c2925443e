#pragma once
// Find and Replace over the editor's text, a window that stays open beside it. Find Next searches
// from the caret towards the end and selects the match; Replace changes the selected match and
// finds the next; Replace All changes every match as one undo step. When nothing more is found:
// a beep and "WordPad has finished searching the document."

#include "controls/CDlgSkin.h"

#include <QPointer>
#include <QString>

class QTextEdit;

class CFindReplaceDlg : public CDlgSkin
{
public:
    CFindReplaceDlg(QTextEdit* edit, bool bReplace, CWnd* pParent = nullptr);

    bool IsReplace() const { return m_bReplace; }
    // The searches, on the dialog's fields as they stand; FALSE when nothing was found.
    BOOL FindNext();
    BOOL ReplaceCurrent();
    // The number of matches replaced.
    int ReplaceAll();

    QString m_strFind;
    QString m_strReplace;
    int m_bWholeWord = 0;
    int m_bMatchCase = 0;

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;

private:
    void notFound();

    QPointer<QTextEdit> m_pEdit;
    bool m_bReplace;
};
