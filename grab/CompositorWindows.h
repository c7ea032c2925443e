#pragma once
// Where a Wayland compositor says its windows are: no portal tells it, so the portal back end
// asks the compositor itself, through whichever of its interfaces answers (sway's IPC, KWin's
// scripting), or knows none.

#include "grab/ScreenBackEnd.h"

#include <QString>

#include <memory>
#include <vector>

namespace screen {

class CompositorWindows
{
public:
    virtual ~CompositorWindows() = default;
    // Whether this compositor tells where its windows are at all.
    virtual bool Tells() const = 0;
    // The shown windows (of the shown workspaces or virtual desktop), top first; empty when the
    // compositor does not answer.
    virtual std::vector<DesktopWindow> Windows() const = 0;
};

// sway when its IPC socket is named (SWAYSOCK), else KWin when it runs scripts, else none.
std::unique_ptr<CompositorWindows> FindCompositorWindows();

} // namespace screen
