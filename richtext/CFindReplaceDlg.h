#pragma once
// Find and Replace over the editor's text, a window that stays open beside it. Find Next searches
// from the caret towards the end and selects the match, then goes on once from the start of the
// text up to where the search began; Replace changes the selected match and finds the next;
// Replace All changes every match as one undo step. When nothing more is found: a beep and
// "The rich-text editor has finished searching the document.", and the next Find Next starts a
// new search.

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
    // The next Find Next starts a new search from the caret (the window is opened again).
    void BeginSearch() { m_bFirstSearch = true; }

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
    // The search under way: its text, where it began and whether it went on from the start.
    bool m_bFirstSearch = true;
    QString m_strSearched;
    int m_nInitialPos = 0;
    bool m_bWrapped = false;
};
