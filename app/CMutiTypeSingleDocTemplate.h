#pragma once
// The rich-text template: a single-document template that takes several file extensions.

#include "platform/framework/CDocTemplate.h"

class CMutiTypeSingleDocTemplate : public CSingleDocTemplate
{
public:
    CMutiTypeSingleDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass,
                               const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass);

    // An open document of exactly that path; else native when the path's extension, in any
    // case, is one of the listed extensions; else foreign.
    Confidence MatchDocType(const QString& path, CDocument*& rpDocMatch) override;
    // The template's document name is the program's own: a new document is "Untitled", so
    // that the window's title names the document and not the program twice.
    void SetDefaultTitle(CDocument* pDocument) override;
};
