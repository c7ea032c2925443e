#include "app/CMainFrame.h"

#include "app/Ids.h"

IMPLEMENT_QV_DYNCREATE(CWordPadDoc, 0)
IMPLEMENT_QV_DYNCREATE(CWordPadView, 0)
IMPLEMENT_QV_DYNCREATE(CMainFrame, 0)

CMainFrame::CMainFrame() : CMainFrameBase(app_ids::SECTION_WORDPAD) {}
