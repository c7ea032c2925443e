#pragma once
// The explorer's "Folder Pane": a docking pane holding the folder tree inside a one-pixel frame.

#include "listwidgets/CIEShellTreeCtrl.h"
#include "platform/pack/CBCGPControlBar.h"

class CWorkSpaceBar : public CBCGPDockingControlBar
{
public:
    CWorkSpaceBar();
    ~CWorkSpaceBar() override;

    CIEShellTreeCtrl& GetTree() { return m_tree; }

protected:
    int OnCreate() override;

private:
    CIEShellTreeCtrl m_tree;
};
