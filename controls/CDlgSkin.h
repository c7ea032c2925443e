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

// Paints the shared dialog skin under a dialog's or a page's own painting from now on, and keeps
// its controls' backgrounds open so the skin shows behind them (edits keep their own).
void InstallDialogSkin(QWidget* window);
