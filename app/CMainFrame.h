#pragma once
// The rich-text editor's main frame, as the application creates it; the editor's document and
// view live in richtext/.

#include "platform/framework/CMainFrameBase.h"
#include "richtext/CWordPadDoc.h"
#include "richtext/CWordPadView.h"

class CMainFrame : public CMainFrameBase<CFrameWnd>
{
    DECLARE_QV_DYNCREATE(CMainFrame)

public:
    CMainFrame();
};
