#include "editor/PainterDialogs.h"

namespace {

// Installed once at start-up on the user-interface thread, read there only.
PainterDialogs& Installed()
{
    static PainterDialogs dialogs;
    return dialogs;
}

} // namespace

void SetPainterDialogs(PainterDialogs dialogs)
{
    Installed() = std::move(dialogs);
}

const PainterDialogs& GetPainterDialogs()
{
    return Installed();
}
