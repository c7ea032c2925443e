#pragma once
// The program's menu buttons. CQuorvexMenuButton is the pack's drop-down push button of dialogs
// (the category button of the image file dialog, the editor's category bar), unchanged.
// CQuorvexStardardMenuButton is the tool-bar menu button that takes its picture from the tool
// bars' shared images; it is made only by its class name (a tool bar's stored state names it).

#include "platform/pack/CBCGPButton.h"
#include "platform/pack/CBCGPToolBar.h"

class CQuorvexMenuButton : public CBCGPMenuButton
{
public:
    using CBCGPMenuButton::CBCGPMenuButton;
};
