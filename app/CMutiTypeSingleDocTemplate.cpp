/*
 * Rates how well a path suits the rich-text template and names new documents. MatchDocType looks
 * for an open document first, then at the extension list, and takes whatever is left as foreign,
 * so it refuses no path.
 */
#include "app/CMutiTypeSingleDocTemplate.h"

#include "platform/framework/CDocument.h"

#include <QCoreApplication>

CMutiTypeSingleDocTemplate::CMutiTypeSingleDocTemplate(UINT nIDResource,
                                                       const CRuntimeClass* pDocClass,
                                                       const CRuntimeClass* pFrameClass,
                                                       const CRuntimeClass* pViewClass)
    : CSingleDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
}

CDocTemplate::Confidence CMutiTypeSingleDocTemplate::MatchDocType(const QString& path,
                                                                  CDocument*& rpDocMatch)
{
    // Cleared first, so the caller gets a document only together with yesAlreadyOpen.
    rpDocMatch = nullptr;
    for (CDocument* doc : GetDocuments()) {
        if (doc->GetPathName() == path) {
            rpDocMatch = doc;
            return yesAlreadyOpen;
        }
    }
    QString extensions;
    if (GetDocString(extensions, filterExt)) {
        // Whole entries only: a path without extension, or a part of one (".do" of ".doc"),
        // is not a rich-text file.
        const QString ext = PathExtension(path).toLower();
        // With ".rtf;.doc" listed, "A.DOC" yields ".doc" and is native, while ".do" equals no
        // entry and is foreign.
        if (!ext.isEmpty() && extensions.toLower().split(';', Qt::SkipEmptyParts).contains(ext))
            return yesAttemptNative;
    }
    return yesAttemptForeign;
}

void CMutiTypeSingleDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    pDocument->SetTitle(QCoreApplication::translate("CDocTemplate", "Untitled"));
}
