#pragma once
// Document templates: a document class, its frame class and its view class, with the seven-field
// document string of the template's resource id. The single-document template keeps one document
// and reuses its frame; the multiple-document template opens each document in a new child frame
// of the application's main window.

#include "platform/framework/CCmdTarget.h"

#include <QList>
#include <QString>

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget
{
public:
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName,
    };
    enum Confidence {
        noAttempt,
        maybeAttemptForeign,
        maybeAttemptNative,
        yesAttemptForeign,
        yesAttemptNative,
        yesAlreadyOpen,
    };

    CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass,
                 const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass);
    ~CDocTemplate() override;

    UINT GetResourceId() const { return m_nIDResource; }
    // One field of the document string; FALSE when it is empty or missing.
    virtual BOOL GetDocString(QString& rString, DocStringIndex index) const;

    // How well the template takes the file: already open (rpDocMatch set), native by one of its
    // extensions (compared whole, any case), or foreign.
    virtual Confidence MatchDocType(const QString& path, CDocument*& rpDocMatch);

    const QList<CDocument*>& GetDocuments() const { return m_docList; }
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);

    // Opens the file, or a new document for an empty path; null on failure.
    virtual CDocument* OpenDocumentFile(const QString& path, BOOL bMakeVisible = TRUE) = 0;
    CDocument* CreateNewDocument();
    CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    virtual void SetDefaultTitle(CDocument* pDocument);

    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL bEndSession);

protected:
    // The extension of a path from its last dot (dot included); empty when it has none.
    static QString PathExtension(const QString& path);

    UINT m_nIDResource;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;
    QList<CDocument*> m_docList;
    QString m_strDocStrings;
};

class CSingleDocTemplate : public CDocTemplate
{
public:
    using CDocTemplate::CDocTemplate;
    CDocument* OpenDocumentFile(const QString& path, BOOL bMakeVisible = TRUE) override;
};

class CMultiDocTemplate : public CDocTemplate
{
public:
    using CDocTemplate::CDocTemplate;
    CDocument* OpenDocumentFile(const QString& path, BOOL bMakeVisible = TRUE) override;
    void SetDefaultTitle(CDocument* pDocument) override;

private:
    UINT m_nUntitledCount = 0;
};
