/*
 * Ties the rich-text editor's frame to its own settings section.
 */
#include "app/CMainFrame.h"

#include "app/Ids.h"

IMPLEMENT_QV_DYNCREATE(CMainFrame, 0)

CMainFrame::CMainFrame() : CMainFrameBase(app_ids::SECTION_WORDPAD) {}
