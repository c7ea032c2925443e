#pragma once
// The editor's task panes: "Editing Tools" (mode 0) holds the tool palette and the host of the
// current tool's property bar; "Image Processing" (mode 1) lists the 64 effects in eight groups,
// each task sending its effect id as a command.

#include "platform/pack/CBCGPTasksPane.h"

#include <functional>
#include <memory>

class CDlgOption;
class CToolBarPalette;

class CTaskPanePainter : public CBCGPTasksPane
{
public:
    enum Mode { EditingTools = 0, ImageProcessing = 1, Categories = 2 };

    explicit CTaskPanePainter(int nMode);
    ~CTaskPanePainter() override;

    int GetMode() const { return m_nMode; }
    CToolBarPalette* GetPalette() const { return m_pPalette; }
    // The host of the tool property bars (mode 0): message 0x618 with a bar makes it show that
    // bar over its whole area. Null in the other modes.
    CDlgOption* GetOptionBar() const { return m_pOptionBar.get(); }
    // The index of the pane's second group (the tool options in mode 0); -1 when there is none.
    int GetSecondGroup() const { return m_nSecondGroup; }

    // Selects a tool kind in the active image's view (the palette's drop-downs), through what
    // the window holding the pane installed; nothing without it.
    void ChooseToolKind(int nKind);
    void SetToolChooser(std::function<void(int)> choose) { m_chooseTool = std::move(choose); }

protected:
    int OnCreate() override;

private:
    int m_nMode;
    CToolBarPalette* m_pPalette = nullptr;
    std::unique_ptr<CDlgOption> m_pOptionBar;
    int m_nSecondGroup = -1;
    std::unique_ptr<QObject> m_pSizeWatch;
    std::function<void(int)> m_chooseTool;
};
