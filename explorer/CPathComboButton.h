#pragma once
// A tool-bar button holding an address box (command 33210): a user puts it on a tool bar of
// their own in the customise dialog. Enter, or a folder chosen in its drop-down, runs the
// command, and the frame opens the box's text.

#include "platform/pack/CBCGPToolBar.h"

class CPathComboButton : public CBCGPToolbarComboBoxButton
{
public:
    CPathComboButton();
    std::unique_ptr<CBCGPToolbarButton> Clone() const override;

protected:
    QComboBox* CreateCombo(CBCGPToolBar* pBar) const override;
    void ConnectCommand(QComboBox* combo, QAction* command) const override;
};
