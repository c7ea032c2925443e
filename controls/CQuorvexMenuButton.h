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

class CQuorvexStardardMenuButton : public CBCGPToolbarMenuButton
{
public:
    // No command (-1), no menu, no picture, no text.
    CQuorvexStardardMenuButton();
    CQuorvexStardardMenuButton(UINT uiID, const QList<MenuItemResource>& menu, const QString& text);
    std::unique_ptr<CBCGPToolbarButton> Clone() const override;
    // The picture is the one the tool bars' shared images hold for the command.
    QAction* Create(CBCGPToolBar* pBar, QAction* before) override;
};
