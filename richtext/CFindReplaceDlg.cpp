/*
 * Searches and replaces in a text editor that it does not own, using the editor's selection as its
 * working position. The buttons first copy the fields into the members and then run FindNext,
 * ReplaceCurrent or ReplaceAll. FindNext remembers where a search began, so that repeated presses
 * go once round the text and then stop.
 */
#include "richtext/CFindReplaceDlg.h"

#include "platform/framework/DialogKit.h"
#include "platform/framework/Prompts.h"
#include "richtext/Ids.h"

#include <QApplication>
#include <QLineEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

using namespace richtext_ids;

namespace {
constexpr int IDD_FIND = 1540;
constexpr int IDD_REPLACE = 1541;
constexpr int IDC_FIND_WHAT = 1152;
constexpr int IDC_REPLACE_WITH = 1153;
constexpr int IDC_WHOLE_WORD = 1040;
constexpr int IDC_MATCH_CASE = 1041;
constexpr int IDC_FIND_NEXT = IDOK;
constexpr int IDC_REPLACE = 1024;
constexpr int IDC_REPLACE_ALL = 1025;
} // namespace

CFindReplaceDlg::CFindReplaceDlg(QTextEdit* edit, bool bReplace, CWnd* pParent)
    : CDlgSkin(bReplace ? IDD_REPLACE : IDD_FIND, pParent)
    , m_pEdit(edit)
    , m_bReplace(bReplace)
{
    // The selected text becomes the first search term.
    if (edit)
        m_strFind = edit->textCursor().selectedText();
}

BOOL CFindReplaceDlg::OnInitDialog()
{
    GetSafeHwnd()->setWindowTitle(m_bReplace ? QStringLiteral("Replace") : QStringLiteral("Find"));
    const auto replacing = [this] { return m_bReplace; };
    // Looks at the field itself, so the buttons can follow the typing before anything is copied
    // into m_strFind.
    const auto typed = [this] { return !static_cast<QLineEdit*>(GetDlgItem(IDC_FIND_WHAT))->text().isEmpty(); };
    // Wraps a member function as a button action. UpdateData(TRUE) has to come first, or the step
    // would work with the previous terms; if it fails, the step is skipped.
    const auto run = [this](auto step) {
        return [this, step] {
            if (UpdateData(TRUE))
                (this->*step)();
        };
    };
    kit::Build(this, {
        kit::Label("Fi&nd what:"), kit::Edit(IDC_FIND_WHAT).Beside().Width(220).Bind(kit::Text(m_strFind)),
        kit::Label("Re&place with:").ShowWhen(replacing),
        kit::Edit(IDC_REPLACE_WITH).Beside().Bind(kit::Text(m_strReplace)).ShowWhen(replacing),
        kit::Check(IDC_WHOLE_WORD, "Match &whole word only").Bind(kit::Checked(m_bWholeWord)),
        kit::Check(IDC_MATCH_CASE, "Match &case").Bind(kit::Checked(m_bMatchCase)),
        kit::Button(IDC_FIND_NEXT, "&Find Next").EnableWhen(typed).Action(run(&CFindReplaceDlg::FindNext)),
        kit::Button(IDC_REPLACE, "&Replace").Beside().ShowWhen(replacing).EnableWhen(typed)
            .Action(run(&CFindReplaceDlg::ReplaceCurrent)),
        kit::Button(IDC_REPLACE_ALL, "Replace &All").Beside().ShowWhen(replacing).EnableWhen(typed)
            .Action(run(&CFindReplaceDlg::ReplaceAll)),
        kit::Stretch().Beside(),
        kit::Buttons(kit::Close),
    });
    return CDlgSkin::OnInitDialog();
}

// Only hides the window, so the terms and the search position are still there when it is shown
// again.
void CFindReplaceDlg::OnCancel()
{
    GetSafeHwnd()->hide();
}

namespace {

QTextDocument::FindFlags flagsOf(int wholeWord, int matchCase)
{
    QTextDocument::FindFlags flags;
    if (wholeWord)
        flags |= QTextDocument::FindWholeWords;
    if (matchCase)
        flags |= QTextDocument::FindCaseSensitively;
    return flags;
}

} // namespace

void CFindReplaceDlg::notFound()
{
    QApplication::beep();
    AfxMessageBox(IDS_FINISHED_SEARCHING, MB_ICONINFORMATION);
}

// Example: in "cat dog cat" with the caret at 4, the first press selects 8 to 11, the second wraps
// and selects 0 to 3. The third finds 8 to 11 again, which ends beyond 4, so the search is
// reported as finished.
BOOL CFindReplaceDlg::FindNext()
{
    if (!m_pEdit || m_strFind.isEmpty())
        return FALSE;
    const QTextCursor caret = m_pEdit->textCursor();
    // A new term, or the press after a finished search, starts a new round at the current
    // selection.
    if (m_bFirstSearch || m_strFind != m_strSearched) {
        m_bFirstSearch = false;
        m_strSearched = m_strFind;
        m_nInitialPos = caret.selectionStart();
        m_bWrapped = false;
    }
    QTextDocument* doc = m_pEdit->document();
    const auto flags = flagsOf(m_bWholeWord, m_bMatchCase);
    QTextCursor found = doc->find(m_strFind, caret, flags);
    // A search begun at 0 has already covered the whole text, so it does not wrap.
    if (found.isNull() && !m_bWrapped && m_nInitialPos > 0) {
        // Once round: on from the start of the text up to where the search began.
        m_bWrapped = true;
        found = doc->find(m_strFind, 0, flags);
    }
    // After the wrap, a match ending beyond the starting point belongs to the part already
    // searched.
    if (m_bWrapped && !found.isNull() && found.selectionEnd() > m_nInitialPos)
        found = QTextCursor();
    if (found.isNull()) {
        m_bFirstSearch = true;
        notFound();
        return FALSE;
    }
    m_pEdit->setTextCursor(found);
    return TRUE;
}

// If the selection is not a match, the first press only finds one; the next press replaces it and
// moves on.
BOOL CFindReplaceDlg::ReplaceCurrent()
{
    if (!m_pEdit || m_strFind.isEmpty())
        return FALSE;
    QTextCursor cursor = m_pEdit->textCursor();
    const Qt::CaseSensitivity cs = m_bMatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // The selection may be the user's own, so it is compared with the term under the same case
    // setting before being overwritten.
    if (cursor.hasSelection() && cursor.selectedText().compare(m_strFind, cs) == 0) {
        cursor.insertText(m_strReplace);
        // textCursor() returned a copy. Setting it back puts the caret behind the inserted text,
        // and FindNext goes on from there.
        m_pEdit->setTextCursor(cursor);
    }
    return FindNext();
}

// Covers the whole text from its start, wherever the caret is, and returns the number of
// replacements.
int CFindReplaceDlg::ReplaceAll()
{
    if (!m_pEdit || m_strFind.isEmpty())
        return 0;
    QTextDocument* doc = m_pEdit->document();
    // This cursor only opens and closes the edit block. The block belongs to the document, so the
    // changes made through the other cursor fall into it.
    QTextCursor edit(doc);
    int count = 0;
    QTextCursor found = doc->find(m_strFind, 0, flagsOf(m_bWholeWord, m_bMatchCase));
    // One undo step for all of them.
    edit.beginEditBlock();
    while (!found.isNull()) {
        found.insertText(m_strReplace);
        ++count;
        // The search resumes behind the inserted text, so a replacement containing the term is not
        // searched again: "a" to "aa" turns "aba" into "aabaa" with a count of 2 and ends.
        found = doc->find(m_strFind, found, flagsOf(m_bWholeWord, m_bMatchCase));
    }
    edit.endEditBlock();
    if (count == 0)
        notFound();
    else
        AfxMessageBox(count == 1 ? QStringLiteral("1 occurrence was replaced.")
                                 : QStringLiteral("%1 occurrences were replaced.").arg(count),
                      MB_ICONINFORMATION);
    return count;
}
