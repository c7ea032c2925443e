/*
 * Wraps a QTextEdit as the view of a text document and brings commands, clipboard data, printing
 * and change notices together in one object. CreateViewWidget makes the control and what hangs on
 * it, so many methods first test m_pEdit and do nothing before then. Formatting travels as
 * CHARFORMAT2 and PARAFORMAT2 structures in twips, where a mask names the fields that count. An
 * edit is reported along two paths: the text's modified mark goes to the document, and textChanged
 * goes through a timer to the image editor's active view. Page margins start from the shared
 * editor state, are written back there by page setup, and shape both the printed page and the wrap
 * to the ruler.
 */
#include "richtext/CWordPadView.h"

#include "platform/base/Ask.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CMainFrameBase.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/pack/CBCGPFrameImpl.h"
#include "resources/UiResources.h"
#include "platform/pack/CBCGPFrameWnd.h"
#include "resources/Ids.h"
#include "resources/StringTable.h"
#include "richtext/CEmbeddedItem.h"
#include "richtext/CFindReplaceDlg.h"
#include "richtext/CWordPadApp.h"
#include "richtext/CWordPadDoc.h"
#include "richtext/FormatDialogs.h"
#include "richtext/Ids.h"
#include "platform/rtfcodec/RtfFormats.h"
#include "platform/rtfcodec/RtfReader.h"
#include "platform/rtfcodec/RtfWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>

using namespace richtext_ids;

namespace {

// The steady clock never jumps when the system time is set, but its values mean something only
// when compared with other steady clock readings.
qint64 SteadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

const UINT g_printerChanged = QVWPPrinterChanged();
constexpr int kTextLeft = 15;
constexpr int kTextTop = 5;

// The text box of the view: what it copies and pastes goes through the view.
class WordPadEdit : public QTextEdit
{
public:
    // The view is neither owned nor checked for null here, and the overrides below call straight
    // into it, so it must outlive the control's use.
    WordPadEdit(CWordPadView* view, QWidget* parent) : QTextEdit(parent), m_view(view) {}
    // setViewportMargins is protected in Qt, so the view needs this public way to reach it.
    void setTextMargins(int left, int top) { setViewportMargins(left, top, 0, 0); }

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override
    {
        return m_view->CanInsertFromMimeData(source);
    }
    void insertFromMimeData(const QMimeData* source) override
    {
        m_view->InsertFromMimeData(source);
    }
    QMimeData* createMimeDataFromSelection() const override
    {
        return m_view->CreateMimeDataFromSelection();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Shift+F10 opens the text's menu at the end of the selection, as a right click would.
        if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
            QTextCursor end = textCursor();
            // Moves a copy of the cursor, so the selection on screen stays. The selection's end is
            // used because the caret sits at its start when the user selected backwards.
            end.setPosition(end.selectionEnd());
            // When no menu could be shown, the key falls through to QTextEdit's own handling.
            if (m_view->ShowContextMenu(viewport()->mapToGlobal(cursorRect(end).bottomLeft()))) {
                event->accept();
                return;
            }
        }
        QTextEdit::keyPressEvent(event);
    }

private:
    CWordPadView* m_view;
};

} // namespace

IMPLEMENT_QV_DYNCREATE(CWordPadView, 0)

BEGIN_MESSAGE_MAP(CWordPadView, CView)
    ON_REGISTERED_MESSAGE(g_printerChanged, OnPrinterChangedMsg)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
    ON_COMMAND(ID_FILE_PAGE_SETUP, OnPageSetup)
    ON_COMMAND(ID_FONT_NAME, OnFontName)
    ON_COMMAND(ID_FONT_SIZE, OnFontSize)
    ON_UPDATE_COMMAND_UI(ID_FONT_NAME, OnUpdateFontBox)
    ON_UPDATE_COMMAND_UI(ID_FONT_SIZE, OnUpdateFontBox)
    ON_COMMAND_RANGE(ID_CHAR_BOLD, ID_CHAR_BOLD, OnCharEffect)
    ON_COMMAND_RANGE(ID_CHAR_ITALIC, ID_CHAR_ITALIC, OnCharEffect)
    ON_COMMAND_RANGE(ID_CHAR_UNDERLINE, ID_CHAR_UNDERLINE, OnCharEffect)
    ON_UPDATE_COMMAND_UI(ID_CHAR_BOLD, OnUpdateCharEffect)
    ON_UPDATE_COMMAND_UI(ID_CHAR_ITALIC, OnUpdateCharEffect)
    ON_UPDATE_COMMAND_UI(ID_CHAR_UNDERLINE, OnUpdateCharEffect)
    ON_COMMAND_RANGE(ID_PARA_LEFT, ID_PARA_LEFT, OnParaAlign)
    ON_COMMAND_RANGE(ID_PARA_CENTER, ID_PARA_CENTER, OnParaAlign)
    ON_COMMAND_RANGE(ID_PARA_RIGHT, ID_PARA_RIGHT, OnParaAlign)
    ON_UPDATE_COMMAND_UI(ID_PARA_LEFT, OnUpdateParaAlign)
    ON_UPDATE_COMMAND_UI(ID_PARA_CENTER, OnUpdateParaAlign)
    ON_UPDATE_COMMAND_UI(ID_PARA_RIGHT, OnUpdateParaAlign)
    ON_COMMAND(ID_INSERT_BULLET, OnBullet)
    ON_UPDATE_COMMAND_UI(ID_INSERT_BULLET, OnUpdateBullet)
    ON_COMMAND(ID_CHAR_COLOR, OnColorPick)
    ON_COMMAND(ID_FORMAT_PARAGRAPH, OnFormatParagraph)
    ON_COMMAND(ID_FORMAT_PARAGRAPH_MENU, OnFormatParagraph)
    ON_COMMAND(ID_FORMAT_TABS, OnFormatTabs)
    ON_COMMAND(ID_INSERT_DATE_TIME, OnInsertDateTime)
    ON_COMMAND(ID_EDIT_FIND, OnEditFind)
    ON_COMMAND(ID_EDIT_REPLACE, OnEditReplace)
    ON_COMMAND(ID_FORMAT_FONT, OnFormatFont)
    ON_COMMAND(ID_EDIT_PASTE_SPECIAL, OnPasteSpecial)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE_SPECIAL, OnUpdateEditCommand)
    ON_COMMAND(ID_INSERT_OBJECT, OnInsertObject)
    ON_COMMAND_EX_RANGE(40001, 40028, OnOneClickOutput)
    ON_UPDATE_COMMAND_UI_RANGE(40001, 40028, OnUpdateOneClick)
    ON_COMMAND(ID_OUTPUT_NOW, OnOutputNow)
    ON_COMMAND(ID_OUTPUT_OPTIONS, OnOutputOptions)
    ON_COMMAND(ID_OUTPUT_PROPERTIES, OnOutputOptions)
    ON_COMMAND(ID_TEXT_TO_NOTE, OnSendToNote)
    ON_UPDATE_COMMAND_UI(ID_TEXT_TO_NOTE, OnUpdateSendToNote)
    ON_COMMAND(ID_PAPER_COLOR, OnPaperColor)
    ON_COMMAND_EX_RANGE(ID_EDIT_COPY, ID_EDIT_REDO, OnEditCommand)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCommand)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCommand)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditCommand)
    ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL, OnUpdateEditCommand)
    ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditCommand)
    ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, OnUpdateEditCommand)
END_MESSAGE_MAP()

CWordPadView::CWordPadView()
{
    // A new view starts with the margins that page setup last stored in the shared state, then
    // keeps its own copy.
    m_rectMargin = theEditorState().m_rectPageMargin;
    LoadDefaultCharFormat(m_defTextCharFormat, IDS_TEXT_DEFAULT_FONT);
    LoadDefaultCharFormat(m_defCharFormat, IDS_RICH_DEFAULT_FONT);
}

CWordPadView::~CWordPadView()
{
    // OnDestroy makes the same test. The pointer is cleared only while it still names this view,
    // because a view created later may have taken its place.
    if (CWordPadApp* app = WordPadApp())
        if (app->m_pWordPadView == this)
            app->m_pWordPadView = nullptr;
}

// The cast is unchecked, so this view must be attached only to a CWordPadDoc. The result is null
// while there is no document, and callers test for that.
CWordPadDoc* CWordPadView::GetDocument() const
{
    return static_cast<CWordPadDoc*>(m_pDocument);
}

void CWordPadView::LoadDefaultCharFormat(CHARFORMAT2& cf, UINT nFaceId)
{
    cf = CHARFORMAT2();
    // The mask also serves as the list of attributes that IsPlainFormatted requires to be uniform,
    // so adding a bit here makes that test stricter.
    cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED | CFM_SIZE
                | CFM_COLOR | CFM_OFFSET | CFM_FACE;
    cf.dwEffects = CFE_AUTOCOLOR;
    // Heights are in twips, 20 to a point, so 200 is 10 pt.
    cf.yHeight = 200;
    // 31 characters is the longest face name a Win32 CHARFORMAT2 can hold beside its terminator.
    cf.szFaceName = LoadStringText(nFaceId).left(31);
}

QWidget* CWordPadView::CreateViewWidget(QWidget* parent)
{
    auto* edit = new WordPadEdit(this, parent);
    // Set before the calls further down, since SetWordWrap and followModifiedMark work on m_pEdit.
    m_pEdit = edit;
    m_pEdit->setAccessibleName(QStringLiteral("Rich text"));
    m_pEdit->setAcceptRichText(true);
    QPalette palette = m_pEdit->palette();
    palette.setColor(QPalette::Base, m_crPaper);
    // Base colours the viewport. The strip that the viewport margins leave free belongs to the
    // control itself and is painted with Window, so both need the paper colour.
    palette.setColor(QPalette::Window, m_crPaper);
    m_pEdit->setPalette(palette);
    // The text starts 15 pixels from the left and 5 from the top (with the document's own
    // margin), on paper all the way to the control's edge.
    const int docMargin = int(m_pEdit->document()->documentMargin());
    // The document's own margin already moves the text, so it is taken off. With Qt's default of 4
    // the viewport margins become 11 and 1, and the text still starts at 15 and 5.
    edit->setTextMargins(kTextLeft - docMargin, kTextTop - docMargin);
    m_pEdit->setAutoFillBackground(true);
    // The control's own paragraph format, without tab stops.
    m_defParaFormat = ParaFormatFromQt(QTextBlockFormat());
    m_defParaFormat.cTabCount = 0;
    if (CWordPadApp* app = WordPadApp()) {
        // OnDestroy takes this registration back with the same pointer.
        app->AddPrinterNotify(m_pEdit);
        app->m_pWordPadView = this;
    }
    // The wrap mode may have been chosen before the control existed, when SetWordWrap could only
    // store it. This call applies it.
    SetWordWrap(m_nWordWrap);
    followModifiedMark();
    m_pNotice = new QTimer(m_pEdit);
    m_pNotice->setSingleShot(true);
    m_pNotice->setInterval(kNoticeMs);
    // The control is the context object of these connections, so they end when it is destroyed and
    // no lambda runs for a control that is gone.
    QObject::connect(m_pNotice, &QTimer::timeout, m_pEdit, [this] { NotifyImageEditor(); });
    QObject::connect(m_pEdit, &QTextEdit::textChanged, m_pEdit, [this] { OnTextChange(); });
    m_pEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(m_pEdit, &QWidget::customContextMenuRequested, m_pEdit, [this](const QPoint& at) {
        // A scroll area reports this position in viewport coordinates, not in those of the whole
        // control, so it has to be mapped from the viewport.
        ShowContextMenu(m_pEdit->viewport()->mapToGlobal(at));
    });
    return m_pEdit;
}

// The connection belongs to one QTextDocument, not to the control, so it must be made again each
// time the control gets another document.
void CWordPadView::followModifiedMark()
{
    // Every edit is an undo step of the text, which marks the text modified: the document follows
    // it, and so do the frame's title and the question on closing.
    QObject::connect(m_pEdit->document(), &QTextDocument::modificationChanged, m_pEdit,
                     [this](bool changed) {
                         if (CWordPadDoc* doc = GetDocument())
                             doc->SetModifiedFlag(changed);
                     });
}

void CWordPadView::OnInitialUpdate()
{
    // The last chosen colour is loaded as well as shown, so that a colour preview has something to
    // go back to when SetPaperColor gets -1.
    m_crLastPaper = StoredPaperColor();
    SetPaperColor(m_crLastPaper);
    CView::OnInitialUpdate();
}

// Needs the control to exist already. The textChanged connection is on the control and carries
// over to the new text, while the modified mark is signalled by the text itself and has to be
// connected anew.
void CWordPadView::SetTextDocument(QTextDocument* text)
{
    // setDocument does not take ownership, so making the control the parent is what gets the new
    // text deleted with it.
    text->setParent(m_pEdit);
    m_pEdit->setDocument(text);
    followModifiedMark();
}

void CWordPadView::OnDestroy()
{
    if (CWordPadApp* app = WordPadApp()) {
        app->RemovePrinterNotify(m_pEdit);
        if (app->m_pWordPadView == this)
            app->m_pWordPadView = nullptr;
    }
    CView::OnDestroy();
}

// Meant for a text that has just been created or loaded: it reformats everything, drops the undo
// history and marks the text unmodified, so calling it after edits would hide that they are
// unsaved.
void CWordPadView::SetDefaultFormats(bool bPlain)
{
    if (!m_pEdit)
        return;
    const CHARFORMAT2& cf = bPlain ? m_defTextCharFormat : m_defCharFormat;
    QTextCharFormat charFormat = CharFormatToQt(cf);
    QTextDocument* doc = m_pEdit->document();
    QFont font = doc->defaultFont();
    font.setFamily(cf.szFaceName);
    font.setPointSizeF(cf.yHeight / 20.0);
    // The default font covers whatever carries no font of its own; the character format set below
    // is then put on the text explicitly.
    doc->setDefaultFont(font);
    QTextCursor cursor(doc);
    cursor.select(QTextCursor::Document);
    cursor.setCharFormat(charFormat);
    cursor.setBlockFormat(ParaFormatToQt(m_defParaFormat));
    cursor.setPosition(0);
    m_pEdit->setTextCursor(cursor);
    // An empty text has no characters to carry the format, so it is also set as the format of what
    // is typed next.
    m_pEdit->setCurrentCharFormat(charFormat);
    // Without this, the first undo would take the default formats off again. The modified mark is
    // cleared afterwards, which also reaches the document through followModifiedMark.
    doc->clearUndoRedoStacks();
    doc->setModified(false);
}

// Tells whether saving as plain text would lose formatting. The whole text is compared with the
// plain defaults, even in a rich document. Without a control there is nothing to lose, so the
// answer is true.
bool CWordPadView::IsPlainFormatted() const
{
    if (!m_pEdit)
        return true;
    QTextCursor all(m_pEdit->document());
    all.select(QTextCursor::Document);
    // Pictures are formatting.
    for (QTextBlock b = m_pEdit->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                return false;
    const CHARFORMAT2 cf = GetSelectionCharFormat(all);
    const CHARFORMAT2& def = m_defTextCharFormat;
    // Mask, effects, height, offset, colour, pitch and face; the character set does not count.
    const DWORD compared = def.dwMask;
    // An attribute whose mask bit is missing from the result fails, whatever its field holds.
    // Protection is left out of the effects. The default's only effect is CFE_AUTOCOLOR, so bold,
    // italic or a fixed colour already fails at the effects comparison.
    if ((cf.dwMask & compared) != compared || (cf.dwEffects & ~CFE_PROTECTED) != def.dwEffects
        || cf.yHeight != def.yHeight || cf.yOffset != def.yOffset
        || (!(cf.dwEffects & CFE_AUTOCOLOR) && cf.crTextColor != def.crTextColor)
        || cf.bPitchAndFamily != def.bPitchAndFamily || cf.szFaceName != def.szFaceName)
        return false;
    const PARAFORMAT2 pf = GetSelectionParaFormat(all);
    const PARAFORMAT2& dp = m_defParaFormat;
    const DWORD paraMask = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_TABSTOPS
                           | PFM_NUMBERING;
    // Comparing the number of tab stops is enough because the default has none: one custom stop
    // makes the counts differ.
    if ((pf.dwMask & paraMask) != paraMask || pf.wNumbering != dp.wNumbering
        || pf.dxStartIndent != dp.dxStartIndent || pf.dxRightIndent != dp.dxRightIndent
        || pf.dxOffset != dp.dxOffset || pf.cTabCount != dp.cTabCount)
        return false;
    // Alignment is not compared: a centred plain text saves as text without loss.
    return true;
}

void CWordPadView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint)
{
    // Only a nonzero hint replaces the text with the captured one; an ordinary update leaves the
    // control alone. Inserting over a selection of the whole document replaces what was there.
    if (lHint != 0 && m_pEdit && GetDocument()) {
        QTextCursor cursor(m_pEdit->document());
        cursor.select(QTextCursor::Document);
        cursor.insertText(GetDocument()->m_strCapturedText);
        // The captured text is what its file holds.
        m_pEdit->document()->setModified(false);
    }
}

void CWordPadView::SetWordWrap(int nWordWrap)
{
    // Values out of range go to the nearest mode, so -1 becomes 0 and 7 becomes 2. The mode is
    // stored even without a control, and CreateViewWidget applies it later.
    m_nWordWrap = std::clamp(nWordWrap, 0, 2);
    if (!m_pEdit)
        return;
    if (m_nWordWrap == 0) {
        m_pEdit->setLineWrapMode(QTextEdit::NoWrap);
    } else if (m_nWordWrap == 1) {
        m_pEdit->setLineWrapMode(QTextEdit::WidgetWidth);
    } else {
        // The ruler's width: the page between its margins (Letter paper).
        const int twips = 12240 - m_rectMargin.left() - m_rectMargin.right();
        m_pEdit->setLineWrapMode(QTextEdit::FixedPixelWidth);
        // Margins wider than the paper would give a zero or negative width, so the wrap never gets
        // narrower than 100 pixels.
        m_pEdit->setLineWrapColumnOrWidth(std::max(100, int(rtf::TwipsToPixels(twips))));
    }
}

void CWordPadView::WrapChanged()
{
    CWaitCursor wait;
    SetWordWrap(m_nWordWrap);
}

// Skips blanks at both ends, takes an optional sign with digits and dots, and accepts nothing
// else. "10.5" gives 210 and " 12 " gives 240, while "12pt" and "10,5" give -2. Text made of
// blanks alone counts as empty.
int CWordPadView::ParsePointSize(const QString& text)
{
    int i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i == text.size())
        return -1;
    int j = i;
    if (j < text.size() && (text[j] == '-' || text[j] == '+'))
        ++j;
    const int digitsStart = j;
    while (j < text.size() && (text[j].isDigit() || text[j] == '.'))
        ++j;
    if (j == digitsStart)
        return -2;
    bool ok = false;
    const double number = text.mid(i, j - i).toDouble(&ok);
    while (j < text.size() && (text[j] == ' ' || text[j] == '\t'))
        ++j;
    if (!ok || j != text.size())
        return -2;
    if (number < 0)
        return 0;
    // The limit is applied while the value is still a double, because converting one too large for
    // an int is undefined. Fractions of a twip are cut off: 8.33 pt is 166.6 and becomes 166.
    return int(std::min(number * 20, 2147483647.0));
}

void CWordPadView::ApplyFontSizeText(const QString& text)
{
    const int twips = ParsePointSize(text);
    // 20 to 32760 twips is 1 to 1638 pt. The parser's results for empty, malformed and negative
    // text all lie below 20, so this one range test rejects them too.
    if (twips < 20 || twips > 32760 || !m_pEdit)
        return;
    CHARFORMAT2 cf;
    // Only the size is named in the mask, so a selection with mixed faces or effects is meant to
    // keep them.
    cf.dwMask = CFM_SIZE;
    cf.yHeight = twips;
    QTextCursor cursor = m_pEdit->textCursor();
    SetSelectionCharFormat(cursor, cf);
    // textCursor returns a copy. Setting it back is what makes the control take over the cursor's
    // changed state, including at a caret without a selection.
    m_pEdit->setTextCursor(cursor);
}

void CWordPadView::ApplyFontName(const QString& face, int charset)
{
    if (!m_pEdit)
        return;
    CHARFORMAT2 cf;
    // Face and character set go together; size, colour and effects stay out of the mask.
    cf.dwMask = CFM_FACE | CFM_CHARSET;
    cf.szFaceName = face.left(31);
    cf.bCharSet = BYTE(charset);
    QTextCursor cursor = m_pEdit->textCursor();
    SetSelectionCharFormat(cursor, cf);
    m_pEdit->setTextCursor(cursor);
}

// Gives null when the frame is not one of the pack's, when it has no ribbon, or when the ribbon
// lacks the id. Callers treat all three alike.
CBCGPRibbonBaseElement* CWordPadView::FindRibbonElement(UINT nID) const
{
    auto* frame = dynamic_cast<IBCGPFrame*>(GetParentFrame());
    CBCGPRibbonBar* ribbon = frame ? frame->GetFrameImpl().GetRibbonBar() : nullptr;
    return ribbon ? ribbon->FindByID(nID) : nullptr;
}

void CWordPadView::OnFontName()
{
    // The host's format box and the ribbon's box share one command id. The box that has the focus
    // is the one the user typed in, so it is asked first and the ribbon serves only when there is
    // none.
    if (QComboBox* box = m_pHost ? m_pHost->FocusedFormatBox(ID_FONT_NAME) : nullptr) {
        ApplyFontName(box->currentText());
        return;
    }
    if (auto* box = dynamic_cast<CBCGPRibbonFontComboBox*>(FindRibbonElement(ID_FONT_NAME)))
        ApplyFontName(box->GetEditText());
}

void CWordPadView::OnFontSize()
{
    // Same order as in OnFontName: the focused box wins over the ribbon's.
    if (QComboBox* box = m_pHost ? m_pHost->FocusedFormatBox(ID_FONT_SIZE) : nullptr) {
        ApplyFontSizeText(box->currentText());
        return;
    }
    if (auto* box = dynamic_cast<CBCGPRibbonComboBox*>(FindRibbonElement(ID_FONT_SIZE)))
        ApplyFontSizeText(box->GetEditText());
}

void CWordPadView::OnUpdateFontBox(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(FindRibbonElement(pCmdUI->m_nID) != nullptr);
}

// QTextEdit asks this before it offers a paste or accepts a drop, so the formats listed here must
// match those InsertFromMimeData can handle.
bool CWordPadView::CanInsertFromMimeData(const QMimeData* source) const
{
    return source->hasFormat(CF_RTF) || source->hasFormat(CF_EMBEDDEDOBJECT)
           || source->hasText() || source->hasImage();
}

// Tries the richest format first: RTF, then the editor's own payload, then a picture, then plain
// text. RTF that cannot be inserted falls through to the next format instead of ending the paste.
void CWordPadView::InsertFromMimeData(const QMimeData* source)
{
    QTextCursor cursor = m_pEdit->textCursor();
    if (source->hasFormat(CF_RTF) && rtf::InsertRtf(source->data(CF_RTF), cursor)) {
        m_pEdit->setTextCursor(cursor);
        return;
    }
    // Data that also carries CF_RETEXTOBJ skips the own payload and is pasted as a picture or as
    // text.
    if (!source->hasFormat(CF_RETEXTOBJ) && PasteOwnObject(source))
        return;
    // Many programs offer a picture of copied text beside the text itself. Text wins then, and a
    // picture goes in only when it comes alone.
    if (source->hasImage() && !source->hasText()) {
        InsertPicture(qvariant_cast<QImage>(source->imageData()));
        return;
    }
    if (source->hasText())
        cursor.insertText(source->text());
    m_pEdit->setTextCursor(cursor);
}

bool CWordPadView::PasteOwnObject(const QMimeData* source)
{
    // Another editor document's content travels as RTF; there is no compound file here.
    if (!source->hasFormat(CF_EMBEDDEDOBJECT))
        return false;
    QTextCursor cursor = m_pEdit->textCursor();
    // False sends the caller on to the next format.
    if (!rtf::InsertRtf(source->data(CF_EMBEDDEDOBJECT), cursor))
        return false;
    m_pEdit->setTextCursor(cursor);
    return true;
}

QMimeData* CWordPadView::CreateMimeDataFromSelection() const
{
    // Copying text puts plain text only on the clipboard; a selection of pictures and objects
    // alone goes as rich text and as their picture.
    auto* data = new QMimeData;
    const QTextCursor selection = m_pEdit->textCursor();
    QString text = selection.selectedText();
    // all_of is true for an empty range, so the emptiness test keeps an empty selection from
    // counting as a picture.
    const bool onlyObjects = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c == QChar::ObjectReplacementCharacter;
    });
    if (onlyObjects) {
        data->setData(QStringLiteral("text/rtf"), rtf::WriteRtfSelection(selection));
        const CEmbeddedItem item(GetDocument(), selection.selectionStart(), selection.selectionEnd());
        const QImage picture = item.Picture();
        QByteArray png;
        QBuffer buffer(&png);
        // A null picture cannot be saved, in which case no PNG entry is offered.
        if (buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"))
            data->setData(QStringLiteral("image/png"), png);
        data->setImageData(picture);
        return data;
    }
    // Qt separates paragraphs and lines in selectedText with U+2029 and U+2028, which other
    // programs would not show as line breaks.
    text.replace(QChar::ParagraphSeparator, '\n').replace(QChar::LineSeparator, '\n');
    data->setText(text);
    return data;
}

void CWordPadView::PrintTo(QPrinter* printer) const
{
    if (!m_pEdit)
        return;
    // Puts the origin at the corner of the paper, not of the printable area, so the margins below
    // are measured from the paper's edge and the printer's own margins do not add to them.
    printer->setFullPage(true);
    QPainter painter;
    if (!painter.begin(printer))
        return;
    const double dpi = printer->resolution();
    const QRectF paper = printer->paperRect(QPrinter::DevicePixel);
    // Twips to device pixels: 1800 twips at 600 dpi is 1800 * 600 / 1440 = 750.
    const double left = m_rectMargin.left() * dpi / 1440.0;
    const double top = m_rectMargin.top() * dpi / 1440.0;
    const double right = m_rectMargin.right() * dpi / 1440.0;
    const double bottom = m_rectMargin.bottom() * dpi / 1440.0;
    // Margins larger than the paper would leave no body; one pixel keeps the page size valid.
    const QSizeF body(std::max(1.0, paper.width() - left - right),
                      std::max(1.0, paper.height() - top - bottom));
    // Layout for the printer changes the document's margin, page size and paint device, so it is
    // done on a copy and the text on screen keeps its own layout.
    std::unique_ptr<QTextDocument> doc(m_pEdit->document()->clone());
    doc->documentLayout()->setPaintDevice(printer);
    doc->setDocumentMargin(0);
    doc->setPageSize(body);
    const int pages = std::max(1, doc->pageCount());
    for (int page = 0; page < pages; ++page) {
        // The printer starts on its first page, so a new page is asked for only between pages.
        if (page > 0)
            printer->newPage();
        painter.save();
        // All pages form one tall strip, and each is shifted up into place. With a top margin of
        // 750 and a body 5000 high, the second page moves by 750 - 5000 = -4250, so the text at
        // 5000 lands at 750.
        painter.translate(left, top - page * body.height());
        const QRectF clip(0, page * body.height(), body.width(), body.height());
        // Set after the translation, so the rectangle is in the strip's coordinates. It keeps
        // lines of neighbouring pages out of the margins.
        painter.setClipRect(clip);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = clip;
        // Text without a colour of its own would otherwise take the application's palette, which
        // is light in a dark theme.
        context.palette.setColor(QPalette::Text, Qt::black);
        doc->documentLayout()->draw(&painter, context);
        painter.restore();
    }
    painter.end();
}

bool CWordPadView::ShowContextMenu(const QPoint& global)
{
    auto* frame = dynamic_cast<CBCGPFrameWnd*>(GetParentFrame());
    const std::optional<MenuResource> menu = uires::FindMenu(IDR_TEXT_POPUP);
    if (!frame || !menu || menu->items.isEmpty())
        return false;
    QMenu* popup = CBCGPFrameImpl::BuildMenu(menu->items.first().popup, frame, m_pEdit);
    // popup returns at once while the menu is still open, so the menu has to delete itself when it
    // closes.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setObjectName(QStringLiteral("TEXT_POPUP"));
    // Brings the command states up to date before the menu appears.
    frame->UpdateCmdUI();
    popup->popup(global);
    return true;
}

BOOL CWordPadView::RenderToDC(QImage& image, int width, int height) const
{
    // The requested size is cut to the image, so a larger request lays the text out at the image's
    // width, not at the width asked for.
    width = std::min(width, image.width());
    height = std::min(height, image.height());
    if (!m_pEdit || width <= 0 || height <= 0)
        return FALSE;
    QPainter painter;
    if (!painter.begin(&image))
        return FALSE;
    painter.fillRect(0, 0, width, height, m_crPaper);
    // Laid out for the image: its resolution turns points into pixels, so the width in pixels is
    // width * 1440 / dpi twips of text, without the view's margins.
    std::unique_ptr<QTextDocument> doc(m_pEdit->document()->clone());
    doc->documentLayout()->setPaintDevice(&image);
    doc->setDocumentMargin(0);
    // Only the width is fixed. Text that runs below the height is cut off by the clip, not scaled
    // to fit.
    doc->setTextWidth(width);
    painter.setClipRect(0, 0, width, height);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, 0, width, height);
    context.palette.setColor(QPalette::Text, Qt::black);
    doc->documentLayout()->draw(&painter, context);
    painter.end();
    return TRUE;
}

void CWordPadView::OnTextChange()
{
    m_lastChange = SteadyMs();
    // A running timer is left alone: restarting it would put the notice off for as long as typing
    // goes on. With changes at 0, 40 and 90 ms, one notice at about 100 carries 0 and 90; a change
    // at 130 then starts the next interval.
    if (m_pNotice && !m_pNotice->isActive()) {
        m_firstUntold = m_lastChange;
        m_pNotice->start();
    }
}

// Each missing step, from the host to the active child's view, ends the notice silently. It is
// posted, so the timer's handler does not wait for the image editor to redraw.
void CWordPadView::NotifyImageEditor() const
{
    CMainFrameHost* host = MainFrameHost();
    auto* painter = host ? dynamic_cast<CMDIFrameWnd*>(host->FindPainterMainFrame()) : nullptr;
    CMDIChildWnd* child = painter ? painter->GetLastActiveChild() : nullptr;
    if (CView* view = child ? child->GetActiveView() : nullptr)
        view->PostMessage(ids::WM_RICH_TEXT_CHANGED, WPARAM(m_firstUntold), LPARAM(m_lastChange));
}

void CWordPadView::OnFilePrint()
{
    CWordPadApp* app = WordPadApp();
    QPrinter* printer = app ? app->GetPrinter() : nullptr;
    if (!printer)
        return;
    // Stays set while the print dialog is open, the pages are drawn and the listeners are told.
    m_bPrinting = true;
    PromptRequest request;
    request.kind = PromptRequest::Print;
    request.printer = printer;
    if (Ask(request).result == IDOK)
        PrintTo(printer);
    // Runs after Cancel as well as after OK. app cannot be null here, since a printer was obtained
    // from it.
    app->NotifyPrinterChanged(false);
    m_bPrinting = false;
}

void CWordPadView::OnFilePrintPreview()
{
    CWordPadApp* app = WordPadApp();
    if (!app)
        return;
    QPrintPreviewDialog preview(app->GetPrinter(), m_pEdit);
    // The preview asks for its pages again whenever its settings change, and PrintTo draws them,
    // so preview and print share the same layout code.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested,
                     [this](QPrinter* printer) { PrintTo(printer); });
    preview.exec();
}

int CWordPadView::TwipsToDialogUnits(int twips, bool metric)
{
    // 1800 twips is 1250 thousandths of an inch, or 3175 hundredths of a millimetre, which the
    // rounding below turns into 3180.
    const long long scaled = std::llround(double(twips) * (metric ? 2540 : 1000) / 1440.0);
    // Multiples of 10, a remainder of 5 or more rounding away from zero.
    const long long rem = scaled % 10;
    long long value = scaled - rem;
    if (rem >= 5)
        value += 10;
    else if (rem <= -5)
        value -= 10;
    return int(value);
}

// Not an exact inverse of TwipsToDialogUnits, which rounds to tens: 1800 becomes 3180, and 3180
// comes back as 1803.
int CWordPadView::DialogUnitsToTwips(int units, bool metric)
{
    return int(std::llround(double(units) * 1440.0 / (metric ? 2540 : 1000)));
}

void CWordPadView::OnPageSetup()
{
    CWordPadApp* app = WordPadApp();
    if (!app)
        return;
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        // No printer to set up: the margins alone, in the editor's own dialog.
        CPageSetupDlg dialog;
        dialog.m_nLeftMargin = m_rectMargin.left();
        dialog.m_nTopMargin = m_rectMargin.top();
        dialog.m_nRightMargin = m_rectMargin.right();
        dialog.m_nBottomMargin = m_rectMargin.bottom();
        if (dialog.DoModal() != IDOK)
            return;
        // A field reported as kNoTwips keeps its old margin.
        const auto kept = [](int value, int old) { return value == kNoTwips ? old : value; };
        // Built from two corner points because QRect then returns right and bottom exactly as
        // given; with a width and a height, right would be left + width - 1.
        m_rectMargin = QRect(QPoint(kept(dialog.m_nLeftMargin, m_rectMargin.left()),
                                    kept(dialog.m_nTopMargin, m_rectMargin.top())),
                             QPoint(kept(dialog.m_nRightMargin, m_rectMargin.right()),
                                    kept(dialog.m_nBottomMargin, m_rectMargin.bottom())));
        // Views created later read their margins from here.
        theEditorState().m_rectPageMargin = m_rectMargin;
        app->NotifyPrinterChanged(false);
        return;
    }
    const bool metric = theEditorState().m_nUnits == 1;
    QPrinter* printer = app->GetPrinter();
    // The rounded values offered to the dialog are kept to tell edited fields from untouched ones
    // afterwards.
    const int shown[4] = {TwipsToDialogUnits(m_rectMargin.left(), metric),
                          TwipsToDialogUnits(m_rectMargin.top(), metric),
                          TwipsToDialogUnits(m_rectMargin.right(), metric),
                          TwipsToDialogUnits(m_rectMargin.bottom(), metric)};
    // Dialog units per millimetre: 100 hundredths, or 1000 / 25.4, about 39.37, thousandths of an
    // inch.
    const double unitsPerMm = metric ? 100.0 : 1000.0 / 25.4;
    // Fills in the dialog through the printer's page layout: 3180 becomes 31.8 mm. PrintTo does
    // not read these margins, so a cancelled dialog leaves the printed page as it was.
    printer->setPageMargins(QMarginsF(shown[0] / unitsPerMm, shown[1] / unitsPerMm,
                                      shown[2] / unitsPerMm, shown[3] / unitsPerMm),
                            QPageLayout::Millimeter);
    PromptRequest request;
    request.kind = PromptRequest::PageSetup;
    request.printer = printer;
    if (Ask(request).result != IDOK)
        return;
    const QMarginsF mm = printer->pageLayout().margins(QPageLayout::Millimeter);
    const double values[4] = {mm.left(), mm.top(), mm.right(), mm.bottom()};
    int twips[4] = {m_rectMargin.left(), m_rectMargin.top(), m_rectMargin.right(),
                    m_rectMargin.bottom()};
    for (int i = 0; i < 4; ++i) {
        // Sends the answer through the same rounding as the values shown, so that the two can be
        // compared. An untouched 31.8 mm gives 3180, then 1803 twips, then 3180 again, which
        // matches. An edit to 25.4 mm gives 2540, which differs, and is stored as 1440 twips.
        const int units = TwipsToDialogUnits(DialogUnitsToTwips(
                                                 int(std::lround(values[i] * unitsPerMm)), metric),
                                             metric);
        // A field left as shown keeps its twips: 1800 shown as 3180 must not come back 1803.
        if (units != shown[i])
            twips[i] = DialogUnitsToTwips(units, metric);
    }
    m_rectMargin = QRect(QPoint(twips[0], twips[1]), QPoint(twips[2], twips[3]));
    theEditorState().m_rectPageMargin = m_rectMargin;
    app->NotifyPrinterChanged(false);
}

LRESULT CWordPadView::OnPrinterChangedMsg(WPARAM, LPARAM)
{
    // Qt lays text out for the screen; the printer's layout is made when printing.
    return 0;
}
