/*
 * Keeps a document's path, title, modified flag and views, and moves its contents between a file
 * and Serialize through an in-memory archive. Changes of title or flag are passed to the frames
 * found through the views. Lifetime hangs on the view list: when the last view leaves and
 * m_bAutoDelete is set, the document closes and deletes itself, so callers must not touch it after
 * removing a view.
 */
#include "platform/framework/CDocument.h"

#include "platform/framework/CDocTemplate.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CView.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/Prompts.h"
#include "resources/StringTable.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

CDocument::~CDocument()
{
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(const QString& title)
{
    m_strTitle = title;
    UpdateFrameTitles();
}

void CDocument::SetModifiedFlag(BOOL bModified)
{
    // Compared as bool, since two different nonzero BOOL values both mean modified; the captions
    // are refreshed only on a real change.
    const bool changed = bool(m_bModified) != bool(bModified);
    m_bModified = bModified;
    if (changed)
        UpdateFrameTitles();
}

QString CDocument::GetCaption() const
{
    return IsModified() ? m_strTitle + " *" : m_strTitle;
}

void CDocument::UpdateFrameTitles()
{
    for (CView* view : m_viewList)
        if (CFrameWnd* frame = view->GetParentFrame())
            frame->OnUpdateFrameTitle(TRUE);
}

void CDocument::SetPathName(const QString& path, BOOL bAddToMRU)
{
    const QFileInfo info(path);
    // Stored absolute, so the path does not depend on a later change of the working directory.
    // "docs/a.txt" also makes the title "a.txt".
    m_strPathName = info.isRelative() ? info.absoluteFilePath() : path;
    SetTitle(info.fileName());
    if (bAddToMRU)
        if (CWinApp* app = AfxGetApp())
            app->AddToRecentFileList(m_strPathName);
}

void CDocument::AddView(CView* pView)
{
    if (!pView || m_viewList.contains(pView))
        return;
    m_viewList.append(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView)
{
    // A view that is not listed is ignored, so a second removal cannot trigger the closing again.
    if (!m_viewList.removeOne(pView))
        return;
    pView->m_pDocument = nullptr;
    OnChangedViewList(); // may delete this
}

void CDocument::OnChangedViewList()
{
    if (m_viewList.isEmpty() && m_bAutoDelete) {
        OnCloseDocument();
        // The document may already be deleted here, so no member may be used.
        return;
    }
    UpdateFrameTitles();
}

// A null sender reaches all views. The loop runs over the live list, so OnUpdate must not add or
// remove views.
void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    for (CView* view : m_viewList)
        if (view != pSender)
            view->OnUpdate(pSender, lHint, pHint);
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.clear();
    SetModifiedFlag(FALSE);
    return TRUE;
}

// The file is opened before the old contents are dropped, so an unreadable path leaves them
// intact. A failure while reading the archive comes too late for that and leaves the document
// empty.
BOOL CDocument::OnOpenDocument(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FALSE;
    DeleteContents();
    CArchive ar(CArchive::load, file.readAll());
    Serialize(ar);
    if (ar.Failed()) {
        DeleteContents();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a return before
// that leaves the old file as it was.
BOOL CDocument::OnSaveDocument(const QString& path)
{
    CArchive ar(CArchive::store);
    Serialize(ar);
    QSaveFile file(path);
    // Unbuffered: a write the system refuses (disk full, size limit) then fails the commit;
    // through the buffer the failure of the last block is lost and a cut file replaces the old.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(ar.Data()) != ar.Data().size() ||
        !file.commit())
        return FALSE;
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument()
{
    // Destroying the frames removes the views; keep this alive until they are all gone.
    const BOOL autoDelete = m_bAutoDelete;
    // With the flag still set, removing the last view would enter this method again and delete the
    // document in the middle of the loop.
    m_bAutoDelete = FALSE;
    while (!m_viewList.isEmpty()) {
        CView* view = m_viewList.first();
        CFrameWnd* frame = view->GetParentFrame();
        if (frame)
            frame->DestroyWindow();
        // Covers a view without a frame, or one that is still listed after its frame was
        // destroyed; without this the loop would not end.
        if (!m_viewList.isEmpty() && m_viewList.first() == view)
            RemoveView(view);
    }
    m_bAutoDelete = autoDelete;
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

BOOL CDocument::DoFileSave()
{
    return DoSave(m_strPathName, TRUE);
}

BOOL CDocument::DoSave(const QString& pathIn, BOOL bReplace)
{
    QString path = pathIn;
    if (path.isEmpty()) {
        QString filter;
        QString ext;
        if (m_pDocTemplate) {
            QString name;
            m_pDocTemplate->GetDocString(name, CDocTemplate::filterName);
            m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt);
            // Only the first extension is offered: the name "Text files" with ".txt;.text" gives
            // the filter "Text files|*.txt||" and the default extension "txt".
            ext = ext.section(';', 0, 0);
            filter = name + "|*" + ext + "||";
        }
        path = m_strTitle;
        if (!AfxPromptFileName(FALSE, path, {}, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter,
                               ext.mid(1)))
            return FALSE;
    }
    // The new path is taken over only after the write succeeded; a failed save keeps the old path
    // and title.
    if (!OnSaveDocument(path))
        return FALSE;
    SetPathName(path);
    return TRUE;
}

BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    const QString name = m_strPathName.isEmpty() ? m_strTitle : m_strPathName;
    PromptRequest request;
    request.kind = PromptRequest::MessageBox;
    request.text = LoadStringText(AFX_IDP_ASK_TO_SAVE).replace("%1", name);
    request.type = MB_YESNOCANCEL | MB_ICONWARNING;
    request.buttons = {QStringLiteral("&Save"), QStringLiteral("Do&n't Save"),
                       QStringLiteral("Cancel")};
    switch (Ask(request).result) {
    case IDCANCEL: return FALSE;
    // Choosing to save still returns FALSE if the file prompt is cancelled or the write fails, so
    // the caller does not go on and lose the changes.
    case IDYES: return DoFileSave();
    default: return TRUE;
    }
}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrame)
{
    // Another frame still shows the document: closing this one loses nothing.
    for (CView* view : m_viewList)
        if (view->GetParentFrame() != pFrame)
            return TRUE;
    return SaveModified();
}

// The document's own map comes first, then its template. A handler that asked to continue routing
// returns FALSE and so also leads on to the template.
BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra)
{
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra))
        return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra);
}
