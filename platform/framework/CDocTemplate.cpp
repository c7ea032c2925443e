/*
 * Builds documents and their frames from runtime classes and keeps the list of the documents that
 * belong to each template. OpenDocumentFile runs the steps in a fixed order: get a document, get a
 * frame, load or start the contents, set the path, then make the first update of the frame. The
 * list and each document's back pointer change together, through AddDocument and RemoveDocument,
 * and a document takes itself off the list when it is destroyed.
 */
#include "platform/framework/CDocTemplate.h"

#include "platform/framework/CDocument.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CView.h"
#include "platform/framework/CWinApp.h"
#include "resources/StringTable.h"

#include <QCoreApplication>
#include <QFileInfo>

CDocTemplate::CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass,
                           const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass), m_strDocStrings(LoadStringText(nIDResource))
{
}

CDocTemplate::~CDocTemplate()
{
    // Documents still open go with their template.
    while (!m_docList.isEmpty()) {
        // Off the list and without its back pointer, the document's destructor does not call
        // RemoveDocument on a template that is itself being destroyed.
        CDocument* doc = m_docList.takeFirst();
        doc->m_pDocTemplate = nullptr;
        delete doc;
    }
}

// Empty fields keep their place in the split: with "Main\nNote\n\nText files\n.txt", docName gives
// "Note", fileNewName gives an empty string and FALSE, and filterExt gives ".txt".
BOOL CDocTemplate::GetDocString(QString& rString, DocStringIndex index) const
{
    const QStringList fields = m_strDocStrings.split('\n');
    rString = index < fields.size() ? fields[index] : QString();
    return !rString.isEmpty();
}

QString CDocTemplate::PathExtension(const QString& path)
{
    // The directory is cut off first, so a dot in a folder name does not count: "/a.b/readme" has
    // no extension, while "/a.b/x.tar.gz" gives ".gz".
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf('.');
    return dot < 0 ? QString() : name.mid(dot);
}

// Open documents are checked before extensions, by exact comparison of the path strings. For other
// files, filterExt ".txt;.text" makes "A.TXT" native and "a.tx" foreign.
CDocTemplate::Confidence CDocTemplate::MatchDocType(const QString& path, CDocument*& rpDocMatch)
{
    rpDocMatch = nullptr;
    for (CDocument* doc : m_docList) {
        if (doc->GetPathName() == path) {
            rpDocMatch = doc;
            return yesAlreadyOpen;
        }
    }
    QString extensions;
    const QString ext = PathExtension(path);
    if (GetDocString(extensions, filterExt) && !ext.isEmpty()) {
        for (const QString& one : extensions.split(';', Qt::SkipEmptyParts))
            if (one.compare(ext, Qt::CaseInsensitive) == 0)
                return yesAttemptNative;
    }
    return yesAttemptForeign;
}

void CDocTemplate::AddDocument(CDocument* pDoc)
{
    pDoc->m_pDocTemplate = this;
    m_docList.append(pDoc);
}

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    m_docList.removeOne(pDoc);
    pDoc->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    CObject* object = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
    auto* doc = dynamic_cast<CDocument*>(object);
    // An object of another class is deleted here, as nobody else holds it.
    if (!doc) {
        delete object;
        return nullptr;
    }
    AddDocument(doc);
    return doc;
}

// The context tells the new frame which view class and document to use. On failure the result is
// null and pDoc is left for the caller to dispose of.
CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    CObject* object = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
    auto* frame = dynamic_cast<CFrameWnd*>(object);
    if (!frame) {
        delete object;
        return nullptr;
    }
    // A frame that fails to load has deleted itself.
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr;
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

void CDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    QString title;
    if (!GetDocString(title, docName))
        title = QCoreApplication::translate("CDocTemplate", "Untitled");
    pDocument->SetTitle(title);
}

BOOL CDocTemplate::SaveAllModified()
{
    // Loops over a copy, so a change to the list during a prompt does not upset the iteration. The
    // first refusal stops the round.
    for (CDocument* doc : QList<CDocument*>(m_docList))
        if (!doc->SaveModified())
            return FALSE;
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL)
{
    // Closing can delete documents and so shrink the list. The copy keeps the loop valid, and the
    // lookup skips, by pointer value alone, a document that went together with an earlier one.
    for (CDocument* doc : QList<CDocument*>(m_docList))
        if (m_docList.contains(doc))
            doc->OnCloseDocument();
}

CDocument* CSingleDocTemplate::OpenDocumentFile(const QString& path, BOOL bMakeVisible)
{
    CDocument* doc = m_docList.isEmpty() ? nullptr : m_docList.first();
    CFrameWnd* frame = nullptr;
    bool created = false;
    if (doc) {
        // The current contents are about to be replaced, so a cancelled prompt or a failed save
        // stops the opening before anything changes.
        if (!doc->SaveModified())
            return nullptr;
        if (!doc->GetViews().isEmpty())
            frame = doc->GetViews().first()->GetParentFrame();
    } else {
        doc = CreateNewDocument();
        created = true;
    }
    if (!doc)
        return nullptr;
    // Reached for a new document and also for a kept one that has no view with a frame.
    if (!frame) {
        frame = CreateNewFrame(doc, nullptr);
        if (!frame) {
            if (created)
                delete doc;
            return nullptr;
        }
    }
    bool opened;
    if (path.isEmpty()) {
        SetDefaultTitle(doc);
        doc->m_bEmbedded = !bMakeVisible;
        opened = doc->OnNewDocument();
    } else {
        opened = doc->OnOpenDocument(path);
    }
    // Only a document created in this call is torn down; a reused one stays in its frame.
    if (!opened) {
        if (created)
            frame->DestroyWindow(); // takes the new document with it
        return nullptr;
    }
    // Set only after a successful load, so a failed open does not give the document the new path.
    if (!path.isEmpty())
        doc->SetPathName(path);
    CWinApp* app = AfxGetApp();
    // Set before the first update, so code that runs during it can already find the main window.
    if (created && app && !app->m_pMainWnd)
        app->m_pMainWnd = frame;
    InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}

CDocument* CMultiDocTemplate::OpenDocumentFile(const QString& path, BOOL bMakeVisible)
{
    CDocument* doc = CreateNewDocument();
    if (!doc)
        return nullptr;
    // The frame owns the document from here: destroying it closes the document.
    CFrameWnd* frame = CreateNewFrame(doc, nullptr);
    if (!frame) {
        delete doc;
        return nullptr;
    }
    bool opened;
    if (path.isEmpty()) {
        SetDefaultTitle(doc);
        opened = doc->OnNewDocument();
    } else {
        opened = doc->OnOpenDocument(path);
    }
    if (!opened) {
        frame->DestroyWindow();
        return nullptr;
    }
    if (!path.isEmpty())
        doc->SetPathName(path);
    InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}

// The counter belongs to the template and rises with each call, even if the opening fails
// afterwards: "Untitled1", "Untitled2", with no number used again.
void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    QString title;
    if (!GetDocString(title, docName))
        title = QCoreApplication::translate("CDocTemplate", "Untitled");
    pDocument->SetTitle(title + QString::number(++m_nUntitledCount));
}
