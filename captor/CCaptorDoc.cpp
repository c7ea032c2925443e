/*
 * Owns the current capture profile and moves it between memory, profile files and the
 * application's settings. New and open build the replacement completely before it takes the place
 * of m_pCapture, so a failure there leaves the old profile in use. Both save commands go through
 * DoSave, which first commits the views' typed fields, settles the path and then calls
 * OnSaveDocument. The document's lifetime also brackets the one-click profiles and the capture
 * image file, set up in the constructor and put away in the destructor.
 */
#include "captor/CCaptorDoc.h"

#include "capture/CCapture.h"
#include "capture/CImageCapture.h"
#include "capture/CaptureManager.h"
#include "captor/CCaptorView.h"
#include "captor/Ids.h"
#include "outputs/OutputFiles.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/framework/Prompts.h"
#include "platform/registry/AppProfile.h"
#include "resources/StringTable.h"
#include "settings/DataFolder.h"

#include <QFile>
#include <QSaveFile>

#include <new>

using namespace captor_ids;

namespace {

const char* const kDocSection = "CaptorDoc";
const char* const kModifiedEntry = "Modified";
const char* const kLastUsedCapture = "LastUsedCapture";
const char* const kUntitledProfile = "Untitled Profile";

} // namespace

IMPLEMENT_QV_DYNCREATE(CCaptorDoc, 0)

BEGIN_MESSAGE_MAP(CCaptorDoc, CDocument)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CCaptorDoc::CCaptorDoc()
{
    LoadOneClickCaptures();
    InitCaptureImageFile();
}

CCaptorDoc::~CCaptorDoc()
{
    ReleaseCaptureImageFile();
    SaveOneClickCaptures();
    m_pCapture.reset();
}

BOOL CCaptorDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    // Held locally until it is complete; running out of memory then leaves m_pCapture as it was.
    std::unique_ptr<CCapture> profile;
    try {
        profile = std::make_unique<CImageCapture>();
    } catch (const std::bad_alloc&) {
        AfxMessageBox(IDS_NOT_ENOUGH_MEMORY, MB_OK);
        return FALSE;
    }
    m_pCapture = std::move(profile);
    return TRUE;
}

BOOL CCaptorDoc::OnOpenDocument(const QString& path)
{
    std::unique_ptr<CCapture> profile = LoadCaptureProfileFile(path);
    if (!profile) {
        // The system's reason when the file cannot be read, else what is wrong with it.
        QFile file(path);
        // The loader returns just null, so the file is opened again here to tell an unreadable
        // file from one with unusable content.
        const QString why = file.open(QIODevice::ReadOnly)
                                ? QStringLiteral("the file holds no capture profile, or a damaged one")
                                : file.errorString();
        AfxMessageBox(LoadStringText(AFX_IDP_FAILED_TO_OPEN_DOC)
                          + QStringLiteral("\n\n%1: %2").arg(path, why),
                      MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    m_pCapture = std::move(profile);
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CCaptorDoc::OnSaveDocument(const QString& path)
{
    if (!SaveCaptureProfileFile(path, m_pCapture.get())) {
        // Said, with the system's reason when the file cannot be written (a missing or read-only
        // folder): the path, the title and the modified flag stay as they were.
        QSaveFile probe(path);
        // Stands when the probe opens, meaning the target can be written and the failure lay
        // elsewhere. QSaveFile writes to a temporary file, and cancelling discards it, so the
        // probe leaves an existing profile intact.
        QString why = QStringLiteral("the profile could not be written");
        if (!probe.open(QIODevice::WriteOnly))
            why = probe.errorString();
        else
            probe.cancelWriting();
        // Both texts go into one arg call, so a "%2" inside the path is not taken for a
        // placeholder.
        AfxMessageBox(QStringLiteral("%1 could not be saved: %2.").arg(path, why),
                      MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    UpdateAllViews(nullptr, 256, nullptr);
    return TRUE;
}

void CCaptorDoc::OnCloseDocument()
{
    // Stored before the base closes, since closing can destroy the document and the profile with
    // it. Edits not saved to a file are kept here too.
    if (m_pCapture)
        m_pCapture->Save(appprofile::ApplicationKey() + "\\" + kLastUsedCapture);
    CDocument::OnCloseDocument();
}

BOOL CCaptorDoc::CanCloseFrame(CFrameWnd* pFrame)
{
    // The flag must be recorded before it is cleared on the next line; the base then finds nothing
    // modified to ask about.
    appprofile::WriteProfileInt(kDocSection, kModifiedEntry, IsModified() ? 1 : 0);
    SetModifiedFlag(FALSE);
    return CDocument::CanCloseFrame(pFrame);
}

void CCaptorDoc::SetCapture(CCapture* profile)
{
    // Resetting a unique_ptr to the pointer it already holds would delete the object and leave the
    // pointer dangling.
    if (profile == m_pCapture.get())
        return;
    m_pCapture.reset(profile);
}

BOOL CCaptorDoc::DoSave(const QString& pathIn, BOOL bReplace)
{
    // The profile saved is the one the capture window shows, fields just typed included.
    for (CView* each : GetViews())
        if (auto* view = dynamic_cast<CCaptorView*>(each))
            if (!view->CommitShownInputPage())
                return FALSE;
    // An unnamed copy is left to the base; below this point an empty path means Save or Save As of
    // the document itself.
    if (pathIn.isEmpty() && !bReplace)
        return CDocument::DoSave(pathIn, bReplace);
    QString path = pathIn;
    if (path.isEmpty()) {
        QString filterName, ext;
        if (m_pDocTemplate) {
            m_pDocTemplate->GetDocString(filterName, CDocTemplate::filterName);
            m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt);
        }
        // The template may list several extensions separated by semicolons; the first one counts.
        // With ".qvp" the filter pattern becomes "*.qvp" and the default extension, without its
        // dot, "qvp".
        ext = ext.section(';', 0, 0);
        const QString filter = filterName.isEmpty() ? QString() : filterName + "|*" + ext + "||";
        path = GetDataFolder(IDS_PROFILES_FOLDER) + "/" + kUntitledProfile;
        const QString title = LoadStringText(bReplace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY);
        if (!AfxPromptFileName(FALSE, path, title, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, filter,
                               ext.mid(1)))
            return FALSE;
        // Asked just for a name chosen here; saving to the path the document already has skips the
        // question.
        if (path.isEmpty() || !MayWriteTarget(path))
            return FALSE;
    }
    {
        CWaitCursor wait;
        if (!OnSaveDocument(path))
            return FALSE;
    }
    // Reached after a successful write, so a failed save keeps the old name. A copy leaves the
    // document's path alone.
    if (bReplace)
        SetPathName(path);
    return TRUE;
}

void CCaptorDoc::OnFileSave()
{
    // An untitled document has an empty path, which makes DoSave ask for a name.
    DoSave(m_strPathName, TRUE);
}

void CCaptorDoc::OnFileSaveAs()
{
    DoSave({}, TRUE);
}
