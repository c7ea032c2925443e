#pragma once
// The about box: the program's name and version, the links to the home page, the support
// centre and the contact page, and the programs of the suite.

#include "controls/CDlgSkin.h"

class CAboutDlg : public CDlgSkin
{
public:
    explicit CAboutDlg(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
};
