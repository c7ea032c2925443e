#pragma once
// The outlook bar of the capture window in its 2003 look: made with page and tool-bar images,
// the page switch animated as the workspace value "OutlookPainter" says, and page labels set by
// the message the sheets send it.

#include "platform/pack/CBCGPOutlookBar.h"

class COutlookBar2003Quorvex : public CBCGPOutlookBar
{
public:
    // Makes the bar as a child of the parent, docked on the side the style gives. FALSE when the
    // pane or its inner outlook window could not be made.
    virtual BOOL Create(int nPageFlags, const QString& caption, CWnd* pParentWnd, const QRect& rect,
                        UINT nID, DWORD dwStyle);
    virtual void SetPageFlags(int nFlags) { m_nPageFlags = nFlags; }
    int GetPageFlags() const { return m_nPageFlags; }
    int GetLastMode() const { return m_nLastMode; }
    // Listed in the frame's menu of panes only in the 2003 look.
    BOOL AllowShowOnControlMenu() const { return IsMode2003(); }

protected:
    int m_nLastMode = 0;  // the mode of the profile whose pages are shown; 0 for none
    int m_nPageFlags = 0; // 1 input, 2 effect, 4 output
};
