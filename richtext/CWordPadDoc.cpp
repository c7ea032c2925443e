/*
 * Loads and saves the rich-text editor's text and keeps the document type in step with the view.
 * Opening settles the type from the file, empties the view, reads the bytes directly or through a
 * converter, and fills the view. Saving runs the other way: DoSave settles type and name,
 * OnSaveDocument serialises the view's text, and WriteFileReplacing puts it on disk. Both sides
 * share m_nDocType, which also selects the word wrap and frame layout stored for each type. Errors
 * travel as errno values and become messages in ReportSaveLoadException.
 */
#include "richtext/CWordPadDoc.h"

#include "controls/CReadProgress.h"
#include "platform/base/QuorvexPaths.h"
#include "platform/base/SaveJournal.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/framework/Prompts.h"
#include "resources/StringTable.h"
#include "richtext/CButtonDialog.h"
#include "richtext/CConverter.h"
#include "richtext/COptionSheet.h"
#include "richtext/CWordPadApp.h"
#include "richtext/CWordPadView.h"
#include "richtext/DocTypes.h"
#include "richtext/Ids.h"
#include "richtext/TextFiles.h"
#include "richtext/TextLayoutLimit.h"
#include "platform/rtfcodec/RtfReader.h"
#include "platform/rtfcodec/RtfWriter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>
#include <QProcess>
#include <QTextDocument>
#include <QTextEdit>

#include <cerrno>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace richtext_ids;

namespace {
// Both range entries of the message map use these limits, so a command in the range is toggled by
// OnToggleOutput and has its check mark set by OnUpdateToggleOutput.
constexpr UINT ID_OUTPUT_FIRST = 1890;
constexpr UINT ID_OUTPUT_LAST = 1913;
constexpr int kHelpIds[] = {1017, 1009, 1008};
} // namespace

IMPLEMENT_QV_DYNCREATE(CWordPadDoc, 0)

BEGIN_MESSAGE_MAP(CWordPadDoc, CDocument)
    ON_COMMAND(ID_VIEW_OPTIONS, OnOptions)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
    ON_UPDATE_COMMAND_UI(ID_OLE_INSERT_NEW, OnUpdateDisabled)
    ON_COMMAND(ID_FILE_SEND_MAIL, OnSendMail)
    ON_UPDATE_COMMAND_UI(ID_FILE_NEW, OnUpdateIfNotEmbedded)
    ON_UPDATE_COMMAND_UI(ID_FILE_OPEN, OnUpdateIfNotEmbedded)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateIfNotEmbedded)
    ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, OnUpdateIfNotEmbedded)
    ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_DIRECT, OnUpdateIfNotEmbedded)
    ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_PREVIEW, OnUpdateIfNotEmbedded)
    ON_UPDATE_COMMAND_UI(ID_OLE_EDIT_LINKS, OnUpdateDisabled)
    ON_UPDATE_COMMAND_UI(ID_OLE_VERB_FIRST, OnUpdateDisabled)
    ON_UPDATE_COMMAND_UI(ID_OLE_EDIT_CONVERT, OnUpdateDisabled)
    ON_UPDATE_COMMAND_UI(ID_OLE_EDIT_PROPERTIES, OnUpdateDisabled)
    ON_COMMAND_RANGE(ID_OUTPUT_FIRST, ID_OUTPUT_LAST, OnToggleOutput)
    ON_UPDATE_COMMAND_UI_RANGE(ID_OUTPUT_FIRST, ID_OUTPUT_LAST, OnUpdateToggleOutput)
    ON_COMMAND_EX(ID_SAVE_AS_WORD6, OnSaveInFormat)
    ON_COMMAND_EX(ID_SAVE_AS_RTF, OnSaveInFormat)
    ON_COMMAND_EX(ID_SAVE_AS_TEXT, OnSaveInFormat)
END_MESSAGE_MAP()

CWordPadDoc::CWordPadDoc() = default;
CWordPadDoc::~CWordPadDoc() = default;

// The first attached view of the editor's own class, or null when there is none. Callers have to
// test the result, since several of them can run without a view.
CWordPadView* CWordPadDoc::GetView() const
{
    for (CView* view : GetViews())
        if (auto* v = dynamic_cast<CWordPadView*>(view))
            return v;
    return nullptr;
}

// Only stores the capture and its output list. The view's text is not touched here.
void CWordPadDoc::SetCapturedText(const QString& text, const CTextOutputs& outputs)
{
    m_outputs = outputs;
    m_strCapturedText = text;
}

// Switches the type and, unless bNoOptionChange is set, swaps the layout with it. DoSave passes
// true while the type is still provisional, so that a cancelled or failed save can step back
// without disturbing the stored layouts.
void CWordPadDoc::SetDocumentType(int nDocType, bool bNoOptionChange)
{
    if (nDocType == m_nDocType)
        return;
    m_bRTF = nDocType != DocTypeText && nDocType != DocTypeOemText;
    if (bNoOptionChange) {
        m_nDocType = nDocType;
        return;
    }
    // The order matters: the view still shows the old type's wrap here, so it is stored under the
    // old type before the new type's wrap is applied.
    SaveTypeLayout(m_nDocType);
    m_nDocType = nDocType;
    RestoreTypeLayout(m_nDocType);
}

// Types that share one set of layout options are folded together: OEM text uses those of plain
// text. Other types, and -1 for no type yet, pass through unchanged.
int CWordPadDoc::MapLayoutType(int nDocType) const
{
    if (nDocType == DocTypeOemText)
        return DocTypeText;
    if (nDocType == DocTypeEmbedded)
        return DocTypeRtf; // never edited in place here
    return nDocType;
}

// Stores the current layout under the given type. With no type yet (-1), no application or no view
// there is nothing to store, and the call does nothing.
void CWordPadDoc::SaveTypeLayout(int nDocType)
{
    CWordPadApp* app = WordPadApp();
    CWordPadView* view = GetView();
    if (nDocType == -1 || !app || !view)
        return;
    const int type = MapLayoutType(nDocType);
    // The frame gets the same message for both directions: 0 here to save, 1 in RestoreTypeLayout
    // to restore, with the mapped type as the last argument.
    if (CFrameWnd* frame = view->GetParentFrame())
        frame->SendMessage(WM_USER, 0, type);
    app->GetDocOptions(type).m_nWordWrap = view->GetWordWrap();
}

void CWordPadDoc::RestoreTypeLayout(int nDocType)
{
    CWordPadApp* app = WordPadApp();
    CWordPadView* view = GetView();
    if (nDocType == -1 || !app || !view)
        return;
    const int type = MapLayoutType(nDocType);
    if (CFrameWnd* frame = view->GetParentFrame())
        frame->SendMessage(WM_USER, 1, type);
    const int wrap = app->GetDocOptions(type).m_nWordWrap;
    // The view is wrapped again only when the stored value differs from the one in use, which
    // spares a needless new layout.
    if (wrap != view->GetWordWrap()) {
        view->SetWordWrap(wrap);
        view->WrapChanged();
    }
}

BOOL CWordPadDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    CWordPadApp* app = WordPadApp();
    // The type comes from the application, where it has to be set before the new document is made.
    // Without an application the document is plain text.
    const int type = app ? app->m_nNewDocType : DocTypeText;
    if (CWordPadView* view = GetView())
        view->SetDefaultFormats(type == DocTypeText || type == DocTypeOemText);
    SetDocumentType(type, false);
    return TRUE;
}

// Empties the text and sets the default formats for the type about to be read, not for the current
// one. m_nNewDocType must therefore be settled before the call, as OnOpenDocument does.
void CWordPadDoc::DeleteContents()
{
    if (CWordPadView* view = GetView()) {
        view->GetTextEdit()->document()->clear();
        view->SetDefaultFormats(m_nNewDocType == DocTypeText || m_nNewDocType == DocTypeOemText);
    }
}

BOOL CWordPadDoc::OnOpenDocument(const QString& path)
{
    int error = 0;
    // A result of -1 means that the type could not be determined; error then holds the reason. The
    // test must come before the type is used as an index into the type table.
    m_nNewDocType = GetDocTypeFromFile(path, &error);
    if (m_nNewDocType == -1) {
        ReportSaveLoadException(path, error, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    CWordPadApp* app = WordPadApp();
    // The file's detected type does not select OEM text here; the application's MS-DOS flag does,
    // and it affects only files recognised as plain text.
    if (m_nNewDocType == DocTypeText && app && app->m_bMSDOSText)
        m_nNewDocType = DocTypeOemText;
    ScanDocTypeConverters();
    if (!GetDocTypeTable()[m_nNewDocType].bRead) {
        AfxMessageBox(LoadStringText(IDS_CANNOT_LOAD).replace("%1",
                                                              GetDocTypeString(m_nNewDocType, 0)),
                      MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    // Unreadable types have been turned away by now, so the old text is dropped only once a read
    // will really be tried.
    DeleteContents();
    if (!readFile(path, m_nNewDocType, error)) {
        // A read the person cancelled needs no message.
        if (error == EFBIG)
            AfxMessageBox(QStringLiteral("%1 is too long for the editor to show: laid out, it "
                                         "would be taller than the editor's text view can place.")
                              .arg(path),
                          MB_OK | MB_ICONEXCLAMATION);
        else if (error != ECANCELED)
            ReportSaveLoadException(path, error, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        // The old text was dropped before the read, so a failure leaves the editor empty rather
        // than partly filled.
        DeleteContents();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

namespace {

// The converter library a type's files go through; empty for the types read here.
QString ConverterOf(int nDocType)
{
    if (nDocType < 0 || nDocType >= DocTypeCount)
        return {};
    // A type whose converter is not available gives an empty name, just like a type without one.
    // readFile then takes the raw bytes, and writeFile's bytes go to disk unconverted.
    const char* name = GetDocTypeTable()[nDocType].pszConverterName;
    return name && *name && CConverter::IsAvailable(name) ? QString(name) : QString();
}

// Collects the converter's output block by block until Read returns 0. A negative count or a
// failed Close makes the whole read fail, even if some blocks had already arrived.
bool ReadThroughConverter(const QString& converter, const QString& path, QByteArray& rtf)
{
    CConverter conv(converter);
    if (!conv.Open(path, true))
        return false;
    char block[CConverter::BufferSize];
    qint64 n = 0;
    while ((n = conv.Read(block, sizeof block)) > 0)
        rtf.append(block, n);
    return n == 0 && conv.Close();
}

} // namespace

bool CWordPadDoc::readFile(const QString& path, int nDocType, int& error)
{
    QFile file(path);
    // Cleared first so that an errno left by an earlier call is not taken for this one's. If the
    // open fails without setting it, EIO stands in.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        error = errno ? errno : EIO;
        return false;
    }
    QByteArray bytes;
    const QString converter = ConverterOf(nDocType);
    if (converter.isEmpty()) {
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            error = EIO;
            return false;
        }
    } else if (!ReadThroughConverter(converter, path, bytes)) {
        error = EIO;
        return false;
    }
    // The type changes only after the bytes are in memory, so a file that cannot be read leaves
    // the type and its layout alone. The call also sets m_bRTF, which picks the branch below.
    SetDocumentType(nDocType, false);
    CWordPadView* view = GetView();
    if (!view)
        return true;
    QTextEdit* edit = view->GetTextEdit();
    QTextDocument* doc = edit->document();
    if (m_bRTF) {
        // Read into a document of its own, away from the view's layout (which would lay out every
        // paragraph as it is made), with the read followed; the view takes it once it is whole
        // and known to fit the view's layout.
        CReadProgress progress(edit->window(), path);
        // One callback serves both the RTF read and the layout check, so the person can cancel
        // during either.
        const auto report = [&](int percent) { return progress.Report(percent); };
        auto read = std::make_unique<QTextDocument>();
        read->setDefaultFont(doc->defaultFont());
        read->setDocumentMargin(doc->documentMargin());
        rtf::ReadReport outcome;
        if (rtf::ReadRtf(bytes, read.get(), &outcome, report)) {
            // The fit is measured at the viewport's width, except that a width under 200 is
            // replaced by 1000: 640 is measured as 640, 120 as 1000. A negative answer can also
            // mean a cancel, so the progress object is asked which it was.
            const int width = edit->viewport()->width();
            if (!FitsTextLayout(*read, width >= 200 ? width : 1000, report)) {
                error = progress.Cancelled() ? ECANCELED : EFBIG;
                return false;
            }
            // Ownership passes to the view. The pointer to the document has to be fetched again
            // afterwards, because the steps at the end must act on the new document and not on the
            // one it replaced.
            view->SetTextDocument(read.release()); // the empty document goes
            doc = edit->document();
        } else if (outcome.cancelled) {
            error = ECANCELED;
            return false;
        } else {
            // Not RTF after all (a Word file opened without a converter): the bytes as text.
            view->SetDefaultFormats(false);
            edit->insertPlainText(DecodeTextFile(bytes, DocTypeText));
        }
    } else {
        view->SetDefaultFormats(true);
        view->GetTextEdit()->insertPlainText(DecodeTextFile(bytes, nDocType));
    }
    // Loading counts as neither an edit nor an undo step: without this, undo could take the
    // freshly inserted text away again.
    doc->clearUndoRedoStacks();
    doc->setModified(false);
    QTextCursor start(doc);
    view->GetTextEdit()->setTextCursor(start);
    return true;
}

int WriteFileReplacing(const QString& path, const QByteArray& bytes, const QString& converter)
{
    const QFileInfo info(path);
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    // The temporary file sits in the target's own folder because rename cannot cross file systems.
    // For notes.rtf the pattern is .notes.rtf.XXXXXX; mkstemp replaces the X's in this buffer, so
    // temp holds the real name afterwards.
    QByteArray temp = QFile::encodeName(info.absolutePath() + "/." + info.fileName() + ".XXXXXX");
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return errno;
    // Noted until renamed or removed: a save killed meanwhile leaves nothing the next start keeps.
    const savejournal::Note note(temp);
    int error = 0;
    if (!converter.isEmpty()) {
        // The converter writes the new file itself, by name.
        CConverter conv(converter);
        if (!conv.Open(QFile::decodeName(temp), false) || !conv.Write(bytes.constData(), bytes.size())
            || !conv.Close())
            error = EIO;
    }
    // With a converter the content is already written, so the count starts at the full size and
    // the loop is skipped.
    qsizetype done = converter.isEmpty() ? 0 : bytes.size();
    // A write may take only part of the data: of 10000 bytes, 4096 may go first, and the next call
    // then starts at offset 4096 with 5904 left. An interrupted call (EINTR) is simply repeated.
    while (done < bytes.size() && !error) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno != EINTR)
            error = errno;
        else if (n > 0)
            done += n;
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the final name
    // pointing at an incomplete file.
    if (!error && ::fsync(fd) != 0)
        error = errno;
    // A file that is replaced keeps its permissions.
    struct stat st;
    // mkstemp creates the file readable and writable by its owner alone, so the mode has to be
    // set. A new file gets the usual default: with a umask of 022, 0666 becomes 0644.
    if (!error && ::stat(target.constData(), &st) == 0)
        ::fchmod(fd, st.st_mode & 07777);
    else if (!error)
        ::fchmod(fd, 0666 & ~[] {
            // The umask can only be read by setting it, so it is set to 0 and put back at once.
            const mode_t mask = ::umask(0);
            ::umask(mask);
            return mask;
        }());
    // Closing can report a late write error, so it is checked before the rename. An earlier error
    // is kept, as it is the real cause.
    if (::close(fd) != 0 && !error)
        error = errno;
    // The last step, reached with effect only when all before it succeeded. Until then the target
    // still holds its old content; after any error the temporary file is removed below.
    if (!error && ::rename(temp.constData(), target.constData()) != 0)
        error = errno;
    if (error)
        ::unlink(temp.constData());
    return error;
}

// The two text types are encoded as text and every other type is serialised as RTF, which is also
// what a converter takes as its input. The document's own type, name and modified mark are not
// changed, so WriteUnsavedCopy can use this too.
bool CWordPadDoc::writeFile(const QString& path, int nDocType, int& error)
{
    CWordPadView* view = GetView();
    QByteArray bytes;
    if (view) {
        const QTextDocument* doc = view->GetTextEdit()->document();
        if (nDocType == DocTypeText || nDocType == DocTypeOemText)
        {
            // No-break spaces stay what they are.
            bytes = EncodeTextFile(PlainTextOf(*doc), nDocType);
        }
        else
            bytes = rtf::WriteRtf(*doc);
    }
    error = WriteFileReplacing(path, bytes, ConverterOf(nDocType));
    return error == 0;
}

// Writes in the current m_nDocType, so the caller must set the wanted type first. Success clears
// the modified mark; DoSave puts it back when it only made a copy.
BOOL CWordPadDoc::OnSaveDocument(const QString& path)
{
    int error = 0;
    m_nLastError = 0;
    if (!writeFile(path, m_nDocType, error)) {
        m_nLastError = error;
        ReportSaveLoadException(path, error, TRUE, AFX_IDP_FAILED_IO_ERROR_WRITE);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CWordPadDoc::SetModifiedFlag(BOOL bModified)
{
    CDocument::SetModifiedFlag(bModified);
    if (CWordPadView* view = GetView())
        if (QTextEdit* edit = view->GetTextEdit())
            edit->document()->setModified(bModified);
}

// The layout is read from the view and its frame, so it is stored before the base class closes the
// document.
void CWordPadDoc::OnCloseDocument()
{
    SaveTypeLayout(m_nDocType);
    CDocument::OnCloseDocument();
}

// Groups errno values under the messages the person sees. Some depend on the direction: EACCES
// gives the write message when saving and the read message when loading. An error of 0 gives the
// caller's default.
UINT CWordPadDoc::PromptForError(int error, bool saving, UINT nIDPDefault)
{
    switch (error) {
    case 0: return nIDPDefault;
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP: return AFX_IDP_FAILED_INVALID_PATH;
    case EMFILE:
    case ENFILE: return IDS_TOO_MANY_FILES;
    case EROFS: return IDS_WRITE_PROTECTED;
    case EACCES:
    case EPERM: return saving ? AFX_IDP_FAILED_ACCESS_WRITE : AFX_IDP_FAILED_ACCESS_READ;
    case EMLINK: return IDS_DIRECTORY_FULL;
    case ETXTBSY:
    case EBUSY: return IDS_SHARING_VIOLATION;
    case ENOSPC:
    case EDQUOT: return AFX_IDP_FAILED_DISK_FULL;
    default: return saving ? AFX_IDP_FAILED_IO_ERROR_WRITE : AFX_IDP_FAILED_IO_ERROR_READ;
    }
}

// The system's reason is added only when the caller's default message is the one shown. A save
// that fails with EIO gets it; one that fails with ENOSPC shows the disk-full message alone.
void CWordPadDoc::ReportSaveLoadException(const QString& path, int error, BOOL bSaving,
                                          UINT nIDPDefault)
{
    const UINT prompt = PromptForError(error, bSaving, nIDPDefault);
    QString text = LoadStringText(prompt).replace("%1", path);
    // The general message names the file and the system's reason, which no message of its own
    // tells.
    if (prompt == nIDPDefault && error != 0)
        text += QStringLiteral("\n\n%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error)));
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION, prompt);
}

namespace {

// Returns the number of the pressed button, counted from 0 in the order the callers test them. The
// default and cancel buttons are given by the same numbers.
int AskButtons(UINT nIDText, const QString& arg, const QString& title, UINT nIDButtons,
               int nDefault, int nCancel, const int* helpIds)
{
    CButtonDialog dlg(LoadStringText(nIDText).replace("%1", arg), title,
                      LoadStringText(nIDButtons), MB_ICONQUESTION, helpIds);
    dlg.m_nDefButton = nDefault;
    dlg.m_nCancel = nCancel;
    return int(dlg.DoModal());
}

} // namespace

// Settles type and name, writes, then either adopts the result or undoes the type change. Every
// type change before the write passes true, so no layout moves until the save has succeeded. FALSE
// means cancelled or failed.
BOOL CWordPadDoc::DoSave(const QString& pathIn, BOOL bReplace)
{
    QString newName = pathIn;
    const int previousType = m_nDocType;
    const BOOL wasModified = IsModified();
    ScanDocTypeConverters();
    bool saveAs = newName.isEmpty();
    // Asked only when a name was given, since an empty one leads to the file dialog anyway. The
    // test for a negative type must stay first, as it guards the table index.
    if (!newName.isEmpty() && (m_nDocType < 0 || !GetDocTypeTable()[m_nDocType].bWrite)) {
        if (m_nDocType == DocTypeWord6) {
            const int button = AskButtons(IDS_WORD6_WARNING, {}, LoadStringText(IDS_APP_TITLE),
                                          IDS_WORD6_BUTTONS, 1, 2, nullptr);
            // Button 0 keeps the name and writes as DocTypeWord6Editor, button 2 gives up, and the
            // remaining choice asks for another name.
            if (button == 0)
                SetDocumentType(DocTypeWord6Editor, true);
            else if (button == 2)
                return FALSE;
            else
                saveAs = true;
        } else {
            if (AfxMessageBox(IDS_SAVE_DIFFERENT_FORMAT, MB_YESNO | MB_ICONQUESTION) != IDYES)
                return FALSE;
            saveAs = true;
        }
    }
    CWordPadView* view = GetView();
    // A copy in text loses nothing of the open document: only a replacing save warns.
    if ((m_nDocType == DocTypeText || m_nDocType == DocTypeOemText) && view && bReplace
        && !view->IsPlainFormatted()) {
        const int button =
            AskButtons(IDS_TEXT_ONLY_WARNING, GetTitle(), LoadStringText(IDS_APP_TITLE),
                       IDS_SAVE_FORMAT_BUTTONS, 2, 3, kHelpIds);
        if (button == 3 || button < 0)
            return FALSE;
        // Buttons 0 and 1 choose a format that keeps the formatting and so ask for a new name.
        // Button 2, the default, goes on as text under the present name.
        const int type = button == 0 ? DocTypeWord6Editor : button == 1 ? DocTypeRtf : DocTypeText;
        if (type != DocTypeText) {
            SetDocumentType(type, true);
            saveAs = true;
        }
    }
    if (saveAs) {
        newName = GetPathName();
        if (!bReplace && !newName.isEmpty()) {
            // A copy is offered beside the document, named for its own type.
            const QFileInfo info(newName);
            newName = info.path() + '/' + info.completeBaseName() + GetDocTypeExtension(m_nDocType);
        } else if (bReplace && newName.isEmpty()) {
            // An untitled document is offered its title up to the first space or other listed
            // character, plus the type's extension: "Report 7; draft" becomes "Report" with the
            // extension.
            newName = GetTitle();
            const int cut = newName.indexOf(QRegularExpression("[ #%;/\\\\]"));
            if (cut >= 0)
                newName.truncate(cut);
            newName += GetDocTypeExtension(m_nDocType);
        }
        // Passed by pointer, so the dialog can hand back another type. It is applied only after
        // the dialog is accepted; a cancel returns to the type held on entry.
        int type = m_nDocType;
        CWordPadApp* app = WordPadApp();
        if (!app
            || !app->AskFileName(newName, bReplace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY,
                                 OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE, &type)) {
            SetDocumentType(previousType, true);
            return FALSE;
        }
        SetDocumentType(type, true);
    }
    {
        CWaitCursor wait;
        // The file is written to a new name and renamed: a failure leaves the file the user
        // chose to replace as it was, and nothing of the new name is removed.
        if (!OnSaveDocument(newName)) {
            SetDocumentType(previousType, true);
            return FALSE;
        }
    }
    if (bReplace) {
        const int saved = m_nDocType;
        // Steps back to the old type so that the next call sees a real change: it stores the
        // present layout under the old type and applies that of the saved one. If the two types
        // are equal, both calls return at once.
        SetDocumentType(previousType, true);
        SetDocumentType(saved, false);
        SetPathName(newName);
    } else {
        // After a copy the document is as before. The modified mark has to be restored because
        // OnSaveDocument cleared it.
        SetDocumentType(previousType, true);
        SetModifiedFlag(wasModified);
    }
    return TRUE;
}

BOOL CWordPadDoc::OnSaveInFormat(UINT nID)
{
    const int type = nID == ID_SAVE_AS_WORD6 ? DocTypeWord6 : nID == ID_SAVE_AS_RTF ? DocTypeRtf
                                                                                     : DocTypeText;
    // The menu saves a copy under a name the user gives: the open document keeps its name, its
    // type and whether it has changes.
    const int own = m_nDocType;
    // DoSave takes this type as the one to return to, so the document's own type is put back here
    // afterwards, whether the copy was saved or not. The empty path makes DoSave ask for a name.
    SetDocumentType(type, true);
    const BOOL saved = DoSave(QString(), FALSE);
    SetDocumentType(own, true);
    return saved;
}

void CWordPadDoc::OnOptions()
{
    const int type = MapLayoutType(m_nDocType);
    const int page = type == DocTypeText ? 1 : type == DocTypeRtf ? 2 : type == DocTypeWrite ? 4
                     : type == DocTypeEmbedded ? 5 : 3;
    // The view's current wrap goes into the options before the sheet opens and is applied from
    // them after it closes, whichever button closed it.
    SaveTypeLayout(type);
    COptionSheet sheet(IDS_OPTIONS_CAPTION, nullptr, UINT(page));
    // Qt's text box has no automatic word selection to switch; the option is kept and saved.
    if (sheet.DoModal() == IDOK)
        if (CWordPadApp* app = WordPadApp())
            app->SaveEditorOptions();
    RestoreTypeLayout(type);
}

void CWordPadDoc::OnFileSave()
{
    DoFileSave();
}

void CWordPadDoc::OnFileSaveAs()
{
    // The empty path forces the file dialog, and the default bReplace makes the chosen name the
    // document's own.
    DoSave(QString());
}

void CWordPadDoc::OnFileClose()
{
    // The editor's one document goes with its window; the window asks about changes.
    if (CWordPadView* view = GetView())
        if (CFrameWnd* frame = view->GetParentFrame())
            frame->PostMessage(WM_CLOSE);
}

QString CWordPadDoc::WriteUnsavedCopy()
{
    // A document with no type yet, or with one that cannot be written, is sent as RTF.
    int type = m_nDocType;
    if (type < 0 || !GetDocTypeTable()[type].bWrite)
        type = DocTypeRtf;
    QString name = GetPathName().isEmpty() ? QString() : QFileInfo(GetPathName()).fileName();
    if (name.isEmpty()) {
        // The title can hold anything a window title can: only a plain file name is used.
        name = QFileInfo(GetTitle()).completeBaseName().remove(QLatin1Char('/'));
        // What is left of the title may be empty or name a folder, such as "."; "Document" takes
        // its place before the extension is added.
        if (name.isEmpty() || name == QLatin1String("..") || name == QLatin1String("."))
            name = QStringLiteral("Document");
        name += GetDocTypeExtension(type);
    }
    // Kept after the output returns: a mail program reads its attachment later.
    const QDir folder(quorvex::TempFolder() + QStringLiteral("/unsaved-text"));
    if (!folder.mkpath(QStringLiteral(".")))
        return {};
    const QString path = folder.filePath(name);
    int error = 0;
    // Calls writeFile directly instead of OnSaveDocument, so a failure shows no message and the
    // modified mark and m_nLastError stay as they were.
    return writeFile(path, type, error) ? path : QString();
}

void CWordPadDoc::OnSendMail()
{
    // The document goes as an attachment of the desktop's mail program; the path is one
    // argument, never part of a command line.
    if (GetPathName().isEmpty())
        return;
    // Started detached, so the editor does not wait for the mail program. The attachment is the
    // file on disk, without changes not yet saved.
    QProcess::startDetached(QStringLiteral("xdg-email"),
                            {QStringLiteral("--attach"), GetPathName()});
}

void CWordPadDoc::OnToggleOutput(UINT nID)
{
    m_outputs.ToggleOutputCommand(nID);
}

void CWordPadDoc::OnUpdateToggleOutput(CCmdUI* pCmdUI)
{
    // A kind is tested as a bit of the selection mask: kind 4 is checked with mask 6 but not with
    // mask 2. A command that maps to kind 0 is shown unchecked.
    const int kind = m_outputs.MapCommandToOutputKind(pCmdUI->m_nID);
    pCmdUI->SetCheck(kind != 0 && (m_outputs.m_nSelectionMask & kind) != 0);
}

void CWordPadDoc::OnUpdateIfNotEmbedded(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_bEmbedded);
}

void CWordPadDoc::OnUpdateDisabled(CCmdUI* pCmdUI)
{
    // Embedded objects do not exist here.
    pCmdUI->Enable(FALSE);
}
