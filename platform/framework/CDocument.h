#pragma once
// A document: the data behind one or more views, with its path, title and modified flag. A
// document with auto-delete closes itself when its last view goes.

#include "platform/framework/CCmdTarget.h"

#include <QList>
#include <QString>

class CArchive;
class CDocTemplate;
class CFrameWnd;
class CView;

class CDocument : public CCmdTarget
{
public:
    CDocument() = default;
    ~CDocument() override;

    const QString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const QString& title);
    const QString& GetPathName() const { return m_strPathName; }
    // Sets the path and the title (the file name); adds the path to the recent files.
    virtual void SetPathName(const QString& path, BOOL bAddToMRU = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    virtual BOOL IsModified() const { return m_bModified; }
    // A change of the flag shows at once in the titles of the frames showing the document.
    virtual void SetModifiedFlag(BOOL bModified = TRUE);
    // The title as frames and tabs show it: followed by " *" while the document is modified.
    QString GetCaption() const;

    void AddView(CView* pView);
    void RemoveView(CView* pView);
    const QList<CView*>& GetViews() const { return m_viewList; }
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);

    virtual BOOL OnNewDocument();
    // Reads the file through Serialize; FALSE when it cannot be read.
    virtual BOOL OnOpenDocument(const QString& path);
    // Writes through Serialize to a temporary name and renames it over the file.
    virtual BOOL OnSaveDocument(const QString& path);
    virtual void OnCloseDocument();
    virtual void DeleteContents() {}
    // Asks whether to save a modified document (Save, Don't Save, Cancel): FALSE when the user
    // cancels or saving fails, which keeps the document open and modified.
    virtual BOOL SaveModified();
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
    virtual void PreCloseFrame(CFrameWnd*) {}

    // The document, then its template.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra) override;

    BOOL m_bAutoDelete = TRUE;
    BOOL m_bEmbedded = FALSE;

protected:
    virtual void OnChangedViewList();
    void UpdateFrameTitles();
    // Save: DoSave with the document's path.
    BOOL DoFileSave();
    // Writes the document to path, first asking for a name when there is none; on success the
    // document takes the path. Save As, Save and the save offered on closing all come here.
    virtual BOOL DoSave(const QString& path, BOOL bReplace = TRUE);

    QString m_strTitle;
    QString m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;
    QList<CView*> m_viewList;
    BOOL m_bModified = FALSE;

    friend class CDocTemplate;
};
