#pragma once
// The rich-text editor's document, view and main frame, as the application creates them. The
// rich-text editor is built on these.

#include "app/CMainFrameBase.h"
#include "platform/framework/CDocument.h"
#include "platform/framework/CView.h"

class CWordPadDoc : public CDocument
{
    DECLARE_QV_DYNCREATE(CWordPadDoc)
};

class CWordPadView : public CView
{
    DECLARE_QV_DYNCREATE(CWordPadView)
};

class CMainFrame : public CMainFrameBase<CFrameWnd>
{
    DECLARE_QV_DYNCREATE(CMainFrame)

public:
    CMainFrame();
};
