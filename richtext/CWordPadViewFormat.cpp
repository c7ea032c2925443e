// The view's formatting and editing commands.

#include "platform/base/Ask.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/DialogKit.h"
#include "richtext/CFindReplaceDlg.h"
#include "richtext/CWordPadApp.h"
#include "richtext/CWordPadView.h"
#include "richtext/FormatDialogs.h"
#include "richtext/Ids.h"
#include "platform/rtfcodec/RichEditFormats.h"
#include "platform/rtfcodec/RtfReader.h"
#include "controls/CDlgSkin.h"

#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QImage>
#include <QImageReader>
#include <QListWidget>
#include <QTextImageFormat>
#include <QUrl>
#include <QMimeData>
#include <QPalette>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

using namespace richtext_ids;

namespace {

// The bold, italic and underline effect bits have the same values as their CFM_ mask bits, so one
// result serves as both mask and effect. An ID outside the three gives 0, which OnCharEffect takes
// as nothing to do.
DWORD effectOf(UINT nID)
{
    switch (nID) {
    case ID_CHAR_BOLD: return CFE_BOLD;
    case ID_CHAR_ITALIC: return CFE_ITALIC;
    case ID_CHAR_UNDERLINE: return CFE_UNDERLINE;
    default: return 0;
    }
}

// An ID that is neither center nor right counts as left.
WORD alignmentOf(UINT nID)
{
    return nID == ID_PARA_CENTER ? PFA_CENTER : nID == ID_PARA_RIGHT ? PFA_RIGHT : PFA_LEFT;
}

// Pictures larger than this on either side are refused.
constexpr int kMaxPictureSide = 8192;

// The bullet's hanging indent when the paragraph has none.
constexpr LONG kBulletOffset = 360;

} // namespace

// Switches the effect off only when the whole selection has it. A mixed selection comes back with
// the mask bit clear, so a half-bold selection first becomes bold throughout, and a second press
// clears it.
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
    // textCursor() returns a copy, so a format set on it with nothing selected would not reach the
    // next typed text unless the cursor is handed back to the editor.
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
    // State 2 is the undetermined mark for a selection that mixes the effect, seen from the clear
    // mask bit. With the bit set, the effect itself decides between 1 and 0.
    pCmdUI->SetCheck(!(cf.dwMask & effect) ? 2 : (cf.dwEffects & effect) ? 1 : 0);
}

void CWordPadView::OnParaAlign(UINT nID)
{
    QTextEdit* edit = GetTextEdit();
    if (!edit)
        return;
    PARAFORMAT2 pf;
    // With the mask held to alignment, the indents, tabs and bullets of the selected paragraphs
    // keep their values.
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
    // Paragraphs with differing alignments lack the mask bit, so none of the alignment commands is
    // marked.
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
    // A mix of bulleted and plain paragraphs comes back without PFM_NUMBERING and falls to the
    // other branch: the first press bullets them all, the next one removes the bullets.
    if ((now.dwMask & PFM_NUMBERING) && now.wNumbering == PFN_BULLET) {
        pf.wNumbering = 0;
        // The indent goes with the bullet, so switching the bullet on again starts from
        // kBulletOffset.
        pf.dxOffset = 0;
    } else {
        pf.wNumbering = PFN_BULLET;
        // A nonzero hanging indent shared by the paragraphs is kept, so 720 stays 720. An indent
        // of 0, or differing indents, becomes 360 twips, a quarter inch.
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

// COLORREF(-1) from the host stands for the automatic colour and is passed on as an effect, not as
// a colour value. CFE_AUTOCOLOR is the same bit as CFM_COLOR, so one mask covers both cases.
void CWordPadView::OnColorPick()
{
    QTextEdit* edit = GetTextEdit();
    if (!m_pHost || !edit)
        return;
    const COLORREF colour = m_pHost->TakeTextColor();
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

// TRUE means the command was recognised, not that it changed anything: an undo with an empty
// history still returns TRUE. FALSE means an unknown ID or no editor.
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
    // Select All lands here and stays enabled even when the document is empty.
    default: pCmdUI->Enable(TRUE); break;
    }
}

// Samples the text instead of reading it all: alternate characters among the first 500, until the
// list holds 10 colours. Entries the caller already put in the list count toward the 10, and a
// colour found only on skipped characters is not collected.
void CWordPadView::CollectDocumentColors(QList<COLORREF>& colors) const
{
    QTextEdit* edit = GetTextEdit();
    if (!edit)
        return;
    QTextDocument* doc = edit->document();
    // The count includes the closing paragraph mark, which is left out here. An empty document has
    // a count of 1, so end is 0 and the loop does not run.
    const int end = std::min(doc->characterCount() - 1, 500);
    for (int pos = 0; pos < end && colors.size() < 10; pos += 2) {
        QTextCursor cursor(doc);
        // A cursor reports the format of the character before it, so position pos + 1 reads the
        // character at pos. With four characters, cursor positions 1 and 3 read characters 0 and
        // 2.
        cursor.setPosition(pos + 1);
        const CHARFORMAT2 cf = CharFormatFromQt(cursor.charFormat());
        // A picture has no text colour to offer, and automatic text has no fixed one.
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
    // The cursor is fetched anew once the dialog has closed, so the format goes to the selection
    // as it is then. A cancel returns before this point and leaves the document untouched.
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
    // insertText replaces a selection if there is one. The copied cursor need not be handed back,
    // because the editor's own cursor moves with the inserted text.
    if (dialog.DoModal() == IDOK && !dialog.m_strSel.isEmpty())
        edit->textCursor().insertText(dialog.m_strSel);
}

void CWordPadView::OnEditFind()
{
    if (!GetTextEdit())
        return;
    // m_pFindDlg serves Find and Replace, one at a time. A dialog of the right kind is used again;
    // one of the other kind is destroyed when the new one takes its place.
    if (!m_pFindDlg || m_pFindDlg->IsReplace()) {
        m_pFindDlg = std::make_unique<CFindReplaceDlg>(GetTextEdit(), false);
        m_pFindDlg->Create(0, GetParentFrame());
    }
    m_pFindDlg->BeginSearch();
    m_pFindDlg->GetSafeHwnd()->show();
    m_pFindDlg->GetSafeHwnd()->raise();
}

void CWordPadView::OnEditReplace()
{
    if (!GetTextEdit())
        return;
    // The reverse of the test in OnEditFind: a plain Find dialog is given up for one that can
    // replace.
    if (!m_pFindDlg || !m_pFindDlg->IsReplace()) {
        m_pFindDlg = std::make_unique<CFindReplaceDlg>(GetTextEdit(), true);
        m_pFindDlg->Create(0, GetParentFrame());
    }
    m_pFindDlg->BeginSearch();
    m_pFindDlg->GetSafeHwnd()->show();
    m_pFindDlg->GetSafeHwnd()->raise();
}

void CWordPadView::OnFormatFont()
{
    QTextEdit* edit = GetTextEdit();
    if (!edit)
        return;
    QTextCursor cursor = edit->textCursor();
    PromptRequest request;
    request.kind = PromptRequest::Font;
    request.caption = QStringLiteral("Font");
    // The font travels to the prompt and back in QFont's string form. An answer that fromString
    // cannot parse leaves the text as it was.
    request.path = cursor.charFormat().font().toString();
    const PromptAnswer answer = Ask(request);
    if (answer.result != IDOK)
        return;
    QFont font;
    if (!font.fromString(answer.text))
        return;
    CHARFORMAT2 cf;
    // These attributes are written together, so an effect that is off in the chosen font is
    // cleared from the selection, and mixed faces or sizes become uniform.
    cf.dwMask = CFM_FACE | CFM_SIZE | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
    // A rich edit face name has room for 32 characters including the terminating zero.
    cf.szFaceName = font.family().left(31);
    // Heights are in twips, 20 to the point: 10.5 points give 210. The limits hold the result
    // between 1 and 1638 points.
    cf.yHeight = std::clamp(int(font.pointSizeF() * 20), 20, 32760);
    cf.dwEffects = (font.bold() ? CFE_BOLD : 0) | (font.italic() ? CFE_ITALIC : 0)
                   | (font.underline() ? CFE_UNDERLINE : 0) | (font.strikeOut() ? CFE_STRIKEOUT : 0);
    SetSelectionCharFormat(cursor, cf);
    edit->setTextCursor(cursor);
}

namespace {

// The choice of how the clipboard's content goes in.
class CPasteSpecialDlg : public CDlgSkin
{
public:
    explicit CPasteSpecialDlg(QStringList kinds) : CDlgSkin(0), m_kinds(std::move(kinds)) {}
    // Index into the names passed to the constructor, filled in when the dialog's data is saved.
    int m_nSel = 0;

protected:
    BOOL OnInitDialog() override
    {
        GetSafeHwnd()->setWindowTitle(QStringLiteral("Paste Special"));
        kit::Build(this, {
            kit::Label("&As:"),
            kit::List(kIdList).Setup([this](QListWidget* list) {
                list->addItems(m_kinds);
                // A row is current from the start, so OK works without a click in the list.
                list->setCurrentRow(0);
                QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this] { OnOK(); });
            }),
            kit::Buttons(kit::Ok | kit::Cancel),
        });
        return CDlgSkin::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        // Data moves only from the list to m_nSel; the list was filled when it was built.
        // currentRow() is -1 when no row is current, which OnPasteSpecial checks for.
        if (pDX->m_bSaveAndValidate)
            m_nSel = static_cast<QListWidget*>(GetDlgItem(kIdList))->currentRow();
    }

private:
    static constexpr int kIdList = 1000;
    QStringList m_kinds;
};

} // namespace

void CWordPadView::OnPasteSpecial()
{
    QTextEdit* edit = GetTextEdit();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!edit || !data)
        return;
    // kinds and names are filled in step, so a row number in the dialog is also an index into
    // kinds. With text and an image but no rich text, row 0 is Plain and row 1 is Picture.
    enum Kind { Rich, Plain, Picture };
    QList<Kind> kinds;
    QStringList names;
    if (data->hasFormat(CF_RTF) || data->hasFormat(CF_EMBEDDEDOBJECT)) {
        kinds << Rich;
        names << QStringLiteral("Rich Text (RTF)");
    }
    if (data->hasText()) {
        kinds << Plain;
        names << QStringLiteral("Unformatted Text");
    }
    if (data->hasImage()) {
        kinds << Picture;
        names << QStringLiteral("Picture (PNG)");
    }
    if (kinds.isEmpty())
        return;
    CPasteSpecialDlg dialog(names);
    if (dialog.DoModal() != IDOK || dialog.m_nSel < 0 || dialog.m_nSel >= kinds.size())
        return;
    QTextCursor cursor = edit->textCursor();
    switch (kinds[dialog.m_nSel]) {
    case Rich:
        InsertFromMimeData(data);
        break;
    case Plain:
        // Plain text takes the character format at the cursor and replaces the selection.
        cursor.insertText(data->text());
        edit->setTextCursor(cursor);
        break;
    case Picture:
        InsertPicture(qvariant_cast<QImage>(data->imageData()));
        break;
    }
}

// Shared end of Paste Special and Insert Object. FALSE means there was no editor or the image was
// null, and the document is unchanged.
BOOL CWordPadView::InsertPicture(const QImage& image)
{
    QTextEdit* edit = GetTextEdit();
    if (!edit || image.isNull())
        return FALSE;
    // Each picture is a resource of its own; the writer stores it as PNG.
    static int serial = 0;
    // The counter is shared by all views and goes up with each picture, so a name is not used
    // twice while the program runs. WriteOutputPictures later finds the image by this name.
    const QUrl name(QStringLiteral("qv-picture://%1").arg(++serial));
    // The resource is registered before the image is inserted, so the name already resolves when
    // the text is laid out.
    edit->document()->addResource(QTextDocument::ImageResource, name, image);
    QTextImageFormat format;
    format.setName(name.toString());
    format.setWidth(image.width());
    format.setHeight(image.height());
    QTextCursor cursor = edit->textCursor();
    cursor.insertImage(format);
    edit->setTextCursor(cursor);
    return TRUE;
}

void CWordPadView::OnInsertObject()
{
    PromptRequest request;
    request.kind = PromptRequest::ImageFile;
    request.imageOpen = true;
    request.text = QStringLiteral("Insert Object");
    const PromptAnswer answer = Ask(request);
    if (answer.result != IDOK || answer.paths.isEmpty())
        return;
    QImageReader reader(answer.paths.first());
    // The limit is in megabytes and makes read() fail for an image that would need more memory.
    reader.setAllocationLimit(256);
    // The size is taken from the header where the format allows it, before any pixels are decoded.
    // A size that cannot be told is -1 by -1, passes the test below and leaves the decision to
    // read().
    const QSize size = reader.size();
    // A side of exactly 8192 is accepted, 8193 is refused.
    if (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide) {
        AfxMessageBox(QStringLiteral("The picture is too large to insert."), MB_ICONEXCLAMATION);
        return;
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        AfxMessageBox(QStringLiteral("Cannot insert %1: %2").arg(answer.paths.first(), reader.errorString()),
                      MB_ICONEXCLAMATION);
        return;
    }
    InsertPicture(image);
}
