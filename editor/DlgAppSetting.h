#pragma once
// "Undo/Redo Level": how many steps a document keeps to undo. The caller gives the level shown
// first and reads it after OK; a level outside 0..9999 is refused with the range message and the
// dialog stays open.

#include "platform/framework/CDialog.h"

class DlgAppSetting : public CDialog
{
public:
    DlgAppSetting(CWnd* pParent, int nLevel);
    BOOL OnInitDialog() override;

    int m_nLevel;
};
