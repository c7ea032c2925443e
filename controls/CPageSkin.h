#pragma once
// The property page base of the program's skinned pages: like CDlgSkin, its background and the
// backgrounds of its controls come from the shared dialog skin, and in mode 0 it draws exactly as
// a plain page.

#include "platform/framework/CPropertyPage.h"

class CPageSkin : public CPropertyPage
{
public:
    explicit CPageSkin(UINT nIDTemplate = 0);
    // A wizard page with its caption and header texts (string ids).
    CPageSkin(UINT nIDTemplate, UINT nIDCaption, UINT nIDHeaderTitle, UINT nIDHeaderSubTitle);

protected:
    QWidget* CreateDialogWidget(QWidget* parent) override;
};
