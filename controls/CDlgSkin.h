#pragma once
// The dialog base of the program's skinned dialogs: its background and the backgrounds of its
// controls come from the shared dialog skin; in mode 0 it draws exactly as its base.

#include "platform/pack/CBCGPDialog.h"

class CDlgSkin : public CBCGPDialog
{
public:
    explicit CDlgSkin(UINT nIDTemplate = 0, CWnd* pParentWnd = nullptr);

protected:
    QWidget* CreateDialogWidget(QWidget* parent) override;
};
