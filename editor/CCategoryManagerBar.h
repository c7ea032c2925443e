#pragma once
// The "Category Manager": a docking bar of the image editor's frame with a small tool bar (one
// button per tool family: choosing one picks that tool in the active view, and so its category)
// over the category browser of the current tool.

#include "platform/pack/CBCGPControlBar.h"

#include <functional>
#include <memory>

class CCategoryDialogBar;
class CToolBarPalette;

class CCategoryManagerBar : public CBCGPDockingControlBar
{
public:
    CCategoryManagerBar();
    ~CCategoryManagerBar() override;

    CCategoryDialogBar* GetCategoryBar() const { return m_pCategory.get(); }
    CToolBarPalette* GetToolBar() const { return m_pToolBar; }
    // The category of the tool kind.
    void SetKind(int nToolKind);
    // A category folder by its name (string id) with its entries' mask.
    void SetFolder(const QString& mask, UINT nFolderId);
    // The tool bar across the top, the browser under it.
    void AdjustLayout();
    // Where the tool bar's commands go: the active image's view, as the window holding the bar
    // installs it; the buttons do nothing without it.
    void SetCommandSender(std::function<void(UINT)> send) { m_sendCommand = std::move(send); }

protected:
    int OnCreate() override;

private:
    CToolBarPalette* m_pToolBar = nullptr;
    std::unique_ptr<CCategoryDialogBar> m_pCategory;
    QObject* m_pSizeWatch = nullptr;
    std::function<void(UINT)> m_sendCommand;
};
