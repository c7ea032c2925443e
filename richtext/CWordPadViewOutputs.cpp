// The view's outputs: the one-click outputs of the text, Output Now, the output options, a screen
// note of the text, and the paper colour.

#include "options/CaptureResult.h"
#include "outputs/COutput.h"
#include "outputs/Ids.h"
#include "outputs/OneClickOutputs.h"
#include "pages/ProfileSheets.h"
#include "platform/base/Ask.h"
#include "platform/base/QuorvexPaths.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/framework/Prompts.h"
#include "platform/pack/CBCGPFrameImpl.h"
#include "platform/pack/CBCGPRibbonBar.h"
#include "platform/registry/AppProfile.h"
#include "platform/registry/OptionFields.h"
#include "richtext/CWordPadDoc.h"
#include "richtext/CWordPadView.h"
#include "richtext/Ids.h"
#include "richtext/RichTextServices.h"
#include "richtext/TextFiles.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QUrl>

using namespace richtext_ids;

namespace {

constexpr const char* kDocProperty = "doc property";
constexpr const char* kPaperValue = "wordpad paper";
constexpr COLORREF kDefaultPaper = 13684944; // grey 208
// Also the largest value a paper colour can have: PaperFields treats anything above it as no
// colour.
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr const char* kEmptyText = "Empty String. It must contain at least one character";
constexpr const char* kNotSaved =
    "The document has not been saved: the outputs send the saved file with the text.";
constexpr const char* kNotSent = "The text was not sent: the output did not finish.";

// The paper every editor view starts with, kept in "doc property".
struct PaperSetting
{
    COLORREF colour = kDefaultPaper;
};

// A stored value that is no colour gives the default paper.
const OptionFields<PaperSetting>& PaperFields()
{
    // Built once, on the first call, and shared by reading and writing so that both use the same
    // value name and conversion.
    static const OptionFields<PaperSetting> fields{
        optionfields::Entry<PaperSetting>(kPaperValue, FieldType::Number,
                                          [](const PaperSetting& p) { return QVariant(int(p.colour)); },
                                          [](PaperSetting& p, const QVariant& v) {
                                              // The detour through UINT turns negative numbers
                                              // into large ones, so a stored -1 becomes
                                              // 4294967295, exceeds kWhite and gives the default
                                              // paper. A missing value gives the default too.
                                              const UINT stored = v.isValid() ? UINT(v.toInt()) : kDefaultPaper;
                                              p.colour = stored > kWhite ? kDefaultPaper : COLORREF(stored);
                                          })
            .OwnMissing(),
    };
    return fields;
}

// The Default-list element of the text list each one-click command runs.
constexpr OneClick kOneClicks[] = {
    {40001, 10, OutputKind::Printer},      {40002, 4, OutputKind::File},
    {40003, 11, OutputKind::Clipboard},    {40004, 2, OutputKind::Mail},
    {40005, 3, OutputKind::ExternalTool},  {40006, 0, OutputKind::FTP},
    {40008, 5, OutputKind::Wallpaper},     {40009, 12, OutputKind::ScreenNote},
    {40010, 6, OutputKind::Window, 0},     {40011, 6, OutputKind::Window, 1},
    {40012, 6, OutputKind::Window, 2},     {40013, 6, OutputKind::Window, 3},
    {40014, 6, OutputKind::Window, 4, 0},  {40015, 6, OutputKind::Window, 4, 1},
    {40016, 6, OutputKind::Window, 4, 2},  {40017, 6, OutputKind::Window, 4, 3},
    {40018, 6, OutputKind::Window, 4, 4},  {40019, 6, OutputKind::Window, 4, 5},
    {40020, 6, OutputKind::Window, 4, 6},  {40023, 7, OutputKind::Word},
    {40024, 8, OutputKind::Excel},         {40026, 9, OutputKind::PowerPoint},
    {40027, 1, OutputKind::HTTP},
};

// Null for an ID that is not in the table; both callers test for it.
const OneClick* findOneClick(UINT nID)
{
    return FindOneClick(kOneClicks, nID);
}

// The kinds whose outputs deliver a text today; screen notes once the program makes them.
bool kindSends(int kind)
{
    switch (kind) {
    case OutputKind::Printer:
    case OutputKind::Mail:
    case OutputKind::Word:
    case OutputKind::Excel:
    case OutputKind::PowerPoint:
    case OutputKind::File:
    case OutputKind::Clipboard:
    case OutputKind::ExternalTool:
    case OutputKind::FTP:
    case OutputKind::HTTP:
    case OutputKind::Wallpaper:
    case OutputKind::Window:
        return true;
    case OutputKind::ScreenNote:
        // Depends on whether the note service is set at the time of the call, so the command can
        // become available later.
        return bool(GetRichTextServices().textNote);
    default:
        return false;
    }
}

// These kinds also receive the pictures as files of their own in OnOneClickOutput.
bool isOffice(int kind)
{
    return kind == OutputKind::Word || kind == OutputKind::Excel || kind == OutputKind::PowerPoint;
}

} // namespace

// The selection if there is one, otherwise the whole document. Without an editor the result is
// empty, which the callers report in the same way as an empty text.
QString CWordPadView::GetOutputText() const
{
    if (!m_pEdit)
        return {};
    QString text = m_pEdit->textCursor().selectedText();
    if (text.isEmpty())
        return PlainTextOf(*m_pEdit->document());
    // Pictures and the table's frame marks are no text.
    text.remove(QChar::ObjectReplacementCharacter)
        .remove(QChar(0xFDD0))
        .remove(QChar(0xFDD1))
        .replace(QChar::Nbsp, ' ');
    // selectedText() marks paragraph ends with U+2029 and line breaks with U+2028 instead of
    // newlines. Two selected paragraphs "one" and "two" come out as "one\ntwo".
    return text.replace(QChar::ParagraphSeparator, '\n').replace(QChar::LineSeparator, '\n');
}

// Writes the pictures of the selection, or of the whole document, as PNG files into the folder and
// returns the paths in text order. A picture that cannot be encoded or written is left out without
// stopping the rest. The folder belongs to the caller.
QStringList CWordPadView::WriteOutputPictures(const QString& folder) const
{
    QStringList files;
    if (!m_pEdit)
        return files;
    const QTextDocument* doc = m_pEdit->document();
    const QTextCursor selection = m_pEdit->textCursor();
    const int from = selection.hasSelection() ? selection.selectionStart() : 0;
    const int to = selection.hasSelection() ? selection.selectionEnd() : doc->characterCount();
    QHash<QString, QByteArray> encoded;
    // The walk starts at the block that contains from, which may begin before the selection; the
    // position test on the fragments drops pictures ahead of it. The range includes from and
    // excludes to.
    for (QTextBlock block = doc->findBlock(from); block.isValid() && block.position() < to;
         block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat() || fragment.position() < from ||
                fragment.position() >= to)
                continue;
            const QString name = fragment.charFormat().toImageFormat().name();
            // Each picture is encoded once, however many times it stands in the text; each time
            // it stands there is a file of its own.
            auto png = encoded.find(name);
            if (png == encoded.end()) {
                const QImage image =
                    doc->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
                QByteArray bytes;
                QBuffer buffer(&bytes);
                // A failure is remembered as empty bytes, so a broken picture is tried once and
                // then skipped wherever its name comes up again.
                if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
                    bytes.clear();
                png = encoded.insert(name, bytes);
            }
            if (png->isEmpty())
                continue;
            // Neighbouring pictures with the same format form one fragment, one character per
            // picture. A fragment of length 3 therefore gives three files.
            for (int n = 0; n < fragment.length(); ++n) {
                // The number follows the files written so far, so a failed write leaves no gap:
                // its number goes to the next picture.
                const QString file =
                    QStringLiteral("%1/picture-%2.png").arg(folder).arg(files.size() + 1);
                QFile out(file);
                if (out.open(QIODevice::WriteOnly) && out.write(*png) == png->size())
                    files << file;
            }
        }
    return files;
}

void CWordPadView::OnUpdateOneClick(CCmdUI* pCmdUI)
{
    const OneClick* entry = findOneClick(pCmdUI->m_nID);
    // The same conditions open OnOneClickOutput, so an enabled command is also one that it
    // accepts.
    pCmdUI->Enable(GetDocument() && entry && kindSends(entry->kind));
}

// FALSE means the command is unknown, its kind cannot send or there is no document. From then on
// the result is TRUE, also after a cancel or a failure that was reported to the user.
BOOL CWordPadView::OnOneClickOutput(UINT nID)
{
    const OneClick* entry = findOneClick(nID);
    CWordPadDoc* doc = GetDocument();
    if (!entry || !doc || !kindSends(entry->kind))
        return FALSE;
    const QString text = GetOutputText();
    if (text.isEmpty()) {
        AfxMessageBox(QString::fromLatin1(kEmptyText), MB_ICONEXCLAMATION);
        return TRUE;
    }
    // A note takes the text alone, so it is made before the question about saving and needs no
    // file.
    if (entry->kind == OutputKind::ScreenNote) {
        if (!GetRichTextServices().textNote(text))
            AfxMessageBox(QString::fromLatin1(kNotSent), MB_ICONEXCLAMATION);
        return TRUE;
    }
    // A refusal here means the user cancelled, so nothing is sent and no message follows.
    if (!doc->SaveModified())
        return TRUE;
    // Not saved ("Don't Save"): the text goes as it stands, in a copy; the file keeps what it held.
    QString file = doc->GetPathName();
    if (doc->IsModified() || file.isEmpty()) {
        file = doc->WriteUnsavedCopy();
        if (file.isEmpty()) {
            AfxMessageBox(QString::fromLatin1(kNotSent), MB_ICONEXCLAMATION);
            return TRUE;
        }
    }
    // element is a position in the document's Default list. A list too short for it, or an empty
    // slot, ends the command quietly.
    if (entry->element >= int(doc->m_outputs.m_Default.size()))
        return TRUE;
    COutput* output = doc->m_outputs.m_Default[size_t(entry->element)].get();
    if (!output)
        return TRUE;
    PrepareOneClick(*entry, output);
    CaptureResult result;
    result.Text = text;
    result.Files << file;
    // An office document gets the plain text and the pictures, never the file's codes.
    const QTemporaryDir pictures(quorvex::TempFolder() + "/text-pictures-XXXXXX");
    // The temporary folder is removed when pictures goes out of scope at the end of the function,
    // so the files exist throughout the Output call. If the folder could not be made, the document
    // goes without pictures.
    if (isOffice(entry->kind) && pictures.isValid())
        result.Files << WriteOutputPictures(pictures.path());
    int sent = 0;
    // The number of messages shown so far, compared again after the output ran. If it was 4 and
    // the output showed one, it is now 5 and the general message is left out.
    const unsigned told = MessagesAsked();
    {
        // The inner block ends the wait cursor before a message box can appear.
        CWaitCursor wait;
        sent = output->Output(result);
    }
    // An output that said why it failed has told the user: one message is enough.
    if (!sent && MessagesAsked() == told)
        AfxMessageBox(QString::fromLatin1(kNotSent), MB_ICONEXCLAMATION);
    return TRUE;
}

void CWordPadView::OnOutputNow()
{
    CWordPadDoc* doc = GetDocument();
    if (!doc)
        return;
    // The chosen outputs get the saved file: a new or changed document is offered for saving.
    if (!doc->SaveModified())
        return;
    // Still modified or unnamed after the question means the user chose not to save. No copy is
    // written here, unlike in OnOneClickOutput, so the command stops.
    if (doc->IsModified() || doc->GetPathName().isEmpty()) {
        AfxMessageBox(QString::fromLatin1(kNotSaved), MB_ICONINFORMATION);
        return;
    }
    CaptureResult result;
    // The whole text goes out, whatever is selected.
    result.Text = m_pEdit ? m_pEdit->toPlainText() : QString();
    result.Files << doc->GetPathName();
    int sent = 0;
    {
        CWaitCursor wait;
        sent = doc->m_outputs.Run(result);
    }
    if (!sent)
        AfxMessageBox(QString::fromLatin1(kNotSent), MB_ICONEXCLAMATION);
}

void CWordPadView::OnOutputOptions()
{
    CWordPadDoc* doc = GetDocument();
    if (!doc)
        return;
    // The sheets edit a copy, so the document's outputs change only on OK and a cancel needs no
    // undoing.
    CTextOutputs copy;
    copy = doc->m_outputs;
    if (EditCaptureOutputs(&copy) == IDOK)
        doc->m_outputs = copy;
}

void CWordPadView::OnSendToNote()
{
    const QString text = GetOutputText();
    if (text.isEmpty()) {
        AfxMessageBox(QString::fromLatin1(kEmptyText), MB_ICONEXCLAMATION);
        return;
    }
    // Without the service nothing happens; OnUpdateSendToNote disables the command in that case.
    if (const auto& note = GetRichTextServices().textNote)
        note(text);
}

void CWordPadView::OnUpdateSendToNote(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(bool(GetRichTextServices().textNote));
}

COLORREF CWordPadView::StoredPaperColor()
{
    // Begins as the default paper, which stands unless the section supplies another colour.
    PaperSetting paper;
    PaperFields().ReadSection(kDocProperty, paper);
    return paper.colour;
}

// Changes the display and m_crPaper but stores nothing; SetPaperColor does the storing. m_crPaper
// is set even without an editor.
void CWordPadView::ShowPaper(COLORREF colour)
{
    // A COLORREF keeps red in its lowest byte, so 0x0000FF is red; the three parts are taken out
    // one by one for QColor.
    m_crPaper = QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    if (!m_pEdit)
        return;
    QPalette palette = m_pEdit->palette();
    palette.setColor(QPalette::Base, m_crPaper);
    palette.setColor(QPalette::Window, m_crPaper);
    m_pEdit->setPalette(palette);
    m_pEdit->viewport()->update();
}

// COLORREF(-1) goes back to the colour last chosen in OnPaperColor. That colour is also written
// back, replacing a previewed one that was stored before it.
void CWordPadView::SetPaperColor(COLORREF colour)
{
    if (colour == COLORREF(-1))
        colour = m_crLastPaper;
    ShowPaper(colour);
    PaperFields().WriteSection(kDocProperty, PaperSetting{colour});
}

void CWordPadView::OnPaperColor()
{
    auto* frame = dynamic_cast<IBCGPFrame*>(GetParentFrame());
    CBCGPRibbonBar* ribbon = frame ? frame->GetFrameImpl().GetRibbonBar() : nullptr;
    auto* button = ribbon ? dynamic_cast<CBCGPRibbonColorButton*>(ribbon->FindByID(ID_PAPER_COLOR)) : nullptr;
    // White is used when the frame has no ribbon or the ribbon has no such colour button.
    COLORREF colour = kWhite;
    // The button reports its automatic choice as -1, which is replaced by the real colour behind
    // it.
    if (button)
        colour = button->GetColor() == COLORREF(-1) ? button->GetAutomaticColor() : button->GetColor();
    // Kept as the colour that SetPaperColor returns to when it is given -1.
    m_crLastPaper = colour;
    // The choice is kept: the preview stored the colours passed over, this one is the last.
    SetPaperColor(colour);
    OnTextChange();
}
