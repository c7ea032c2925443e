#pragma once
// The choice of a new document's type: Word 6, rich text or plain text.

#include "controls/CDlgSkin.h"

class CFileNewDialog : public CDlgSkin
{
public:
    CFileNewDialog();
    int m_nSel = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
