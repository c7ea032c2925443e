// The view's formatting and editing commands.

#include "richtext/CMainFrame.h"
#include "richtext/CWordPadView.h"
#include "richtext/FormatDialogs.h"
#include "richtext/Ids.h"
#include "richtext/rtf/RichEditFormats.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPalette>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

using namespace richtext_ids;

namespace {

DWORD effectOf(UINT nID)
{
    switch (nID) {
    case ID_CHAR_BOLD: return CFE_BOLD;
    case ID_CHAR_ITALIC: return CFE_ITALIC;
    case ID_CHAR_UNDERLINE: return CFE_UNDERLINE;
    default: return 0;
    }
}

WORD alignmentOf(UINT nID)
{
    return nID == ID_PARA_CENTER ? PFA_CENTER : nID == ID_PARA_RIGHT ? PFA_RIGHT : PFA_LEFT;
}

// The bullet's hanging indent when the paragraph has none.
constexpr LONG kBulletOffset = 360;

} // namespace

void CWordPadView::OnCharEffect(UINT nID)
{
    QTextEdit* edit = GetTextEdit();
    const DWORD effect = effectOf(nID);
    if (!edit || !effect)
        return;
    QTextCursor cursor = edit->textCursor();
    const CHARFORMAT2 now = GetSelectionCharFormat(cursor);
    CHARFORMAT2 cf;
    cf.dwMask = effect;
    const bool whole = (now.dwMask & effect) && (now.dwEffects & effect);
    cf.dwEffects = whole ? 0 : effect;
    SetSelectionCharFormat(cursor, cf);
    edit->setTextCursor(cursor);
}

void CWordPadView::OnUpdateCharEffect(CCmdUI* pCmdUI)
{
    QTextEdit* edit = GetTextEdit();
    const DWORD effect = effectOf(pCmdUI->m_nID);
    pCmdUI->Enable(edit != nullptr);
    if (!edit)
        return;
    const CHARFORMAT2 cf = GetSelectionCharFormat(edit->textCursor());
    pCmdUI->SetCheck(!(cf.dwMask & effect) ? 2 : (cf.dwEffects & effect) ? 1 : 0);
}

void CWordPadView::OnParaAlign(UINT nID)
{
    QTextEdit* edit = GetTextEdit();
    if (!edit)
        return;
    PARAFORMAT2 pf;
    pf.dwMask = PFM_ALIGNMENT;
    pf.wAlignment = alignmentOf(nID);
    QTextCursor cursor = edit->textCursor();
    SetSelectionParaFormat(cursor, pf);
    edit->setTextCursor(cursor);
}

void CWordPadView::OnUpdateParaAlign(CCmdUI* pCmdUI)
{
    QTextEdit* edit = GetTextEdit();
    pCmdUI->Enable(edit != nullptr);
    if (!edit)
        return;
    const PARAFORMAT2 pf = GetSelectionParaFormat(edit->textCursor());
    pCmdUI->SetRadio((pf.dwMask & PFM_ALIGNMENT) && pf.wAlignment == alignmentOf(pCmdUI->m_nID));
}

void CWordPadView::OnBullet()
{
    QTextEdit* edit = GetTextEdit();
    if (!edit)
        return;
    QTextCursor cursor = edit->textCursor();
    const PARAFORMAT2 now = GetSelectionParaFormat(cursor);
    PARAFORMAT2 pf;
    pf.dwMask = PFM_NUMBERING | PFM_OFFSET;
    if ((now.dwMask & PFM_NUMBERING) && now.wNumbering == PFN_BULLET) {
        pf.wNumbering = 0;
        pf.dxOffset = 0;
    } else {
        pf.wNumbering = PFN_BULLET;
        pf.dxOffset = (now.dwMask & PFM_OFFSET) && now.dxOffset != 0 ? now.dxOffset : kBulletOffset;
    }
    SetSelectionParaFormat(cursor, pf);
    edit->setTextCursor(cursor);
}

void CWordPadView::OnUpdateBullet(CCmdUI* pCmdUI)
{
    QTextEdit* edit = GetTextEdit();
    pCmdUI->Enable(edit != nullptr);
    if (!edit)
        return;
    const PARAFORMAT2 pf = GetSelectionParaFormat(edit->textCursor());
    pCmdUI->SetCheck(!(pf.dwMask & PFM_NUMBERING) ? 2 : pf.wNumbering == PFN_BULLET ? 1 : 0);
}

void CWordPadView::OnColorPick()
{
    auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame());
    QTextEdit* edit = GetTextEdit();
    if (!frame || !edit)
        return;
    const COLORREF colour = frame->TakeTextColor();
    CHARFORMAT2 cf;
    cf.dwMask = CFM_COLOR;
    if (colour == COLORREF(-1)) {
        cf.dwEffects = CFE_AUTOCOLOR;
    } else {
        cf.crTextColor = colour;
    }
    QTextCursor cursor = edit->textCursor();
    SetSelectionCharFormat(cursor, cf);
    edit->setTextCursor(cursor);
}

BOOL CWordPadView::OnEditCommand(UINT nID)
{
    QTextEdit* edit = GetTextEdit();
    if (!edit)
        return FALSE;
    switch (nID) {
    case ID_EDIT_COPY: edit->copy(); return TRUE;
    case ID_EDIT_CUT: edit->cut(); return TRUE;
    case ID_EDIT_PASTE: edit->paste(); return TRUE;
    case ID_EDIT_SELECT_ALL: edit->selectAll(); return TRUE;
    case ID_EDIT_UNDO: edit->undo(); return TRUE;
    case ID_EDIT_REDO: edit->redo(); return TRUE;
    default: return FALSE;
    }
}

void CWordPadView::OnUpdateEditCommand(CCmdUI* pCmdUI)
{
    QTextEdit* edit = GetTextEdit();
    if (!edit) {
        pCmdUI->Enable(FALSE);
        return;
    }
    const bool selected = edit->textCursor().hasSelection();
    switch (pCmdUI->m_nID) {
    case ID_EDIT_COPY:
    case ID_EDIT_CUT: pCmdUI->Enable(selected); break;
    case ID_EDIT_PASTE: pCmdUI->Enable(edit->canPaste()); break;
    case ID_EDIT_UNDO: pCmdUI->Enable(edit->document()->isUndoAvailable()); break;
    case ID_EDIT_REDO: pCmdUI->Enable(edit->document()->isRedoAvailable()); break;
    default: pCmdUI->Enable(TRUE); break;
    }
}

void CWordPadView::CollectDocumentColors(QList<COLORREF>& colors) const
{
    QTextEdit* edit = GetTextEdit();
    if (!edit)
        return;
    QTextDocument* doc = edit->document();
    const int end = std::min(doc->characterCount() - 1, 500);
    for (int pos = 0; pos < end && colors.size() < 10; pos += 2) {
        QTextCursor cursor(doc);
        cursor.setPosition(pos + 1);
        const CHARFORMAT2 cf = CharFormatFromQt(cursor.charFormat());
        if (cursor.charFormat().isImageFormat() || (cf.dwEffects & CFE_AUTOCOLOR))
            continue;
        if (!colors.contains(cf.crTextColor))
            colors.append(cf.crTextColor);
    }
}

void CWordPadView::OnFormatParagraph()
{
    QTextEdit* edit = GetTextEdit();
    if (!edit)
        return;
    CFormatParaDlg dialog(GetSelectionParaFormat(edit->textCursor()), GetWordWrap());
    if (dialog.DoModal() != IDOK)
        return;
    QTextCursor cursor = edit->textCursor();
    SetSelectionParaFormat(cursor, dialog.m_pf);
    edit->setTextCursor(cursor);
}

void CWordPadView::OnFormatTabs()
{
    QTextEdit* edit = GetTextEdit();
    if (!edit)
        return;
    CFormatTabDlg dialog(GetSelectionParaFormat(edit->textCursor()));
    if (dialog.DoModal() != IDOK)
        return;
    QTextCursor cursor = edit->textCursor();
    SetSelectionParaFormat(cursor, dialog.m_pf);
    edit->setTextCursor(cursor);
}

void CWordPadView::OnInsertDateTime()
{
    QTextEdit* edit = GetTextEdit();
    if (!edit)
        return;
    CDateDialog dialog;
    if (dialog.DoModal() == IDOK && !dialog.m_strSel.isEmpty())
        edit->textCursor().insertText(dialog.m_strSel);
}
