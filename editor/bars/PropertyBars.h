#pragma once
// The maker of the tool property bars for both hosts (the editor's "Editing Tools" pane and the
// capture overlay's floating bar): the bar of a bar id, or none for an id without one.

#include "controls/PropertyBarList.h"

#include <memory>

std::unique_ptr<CToolDialogBar> MakePropertyBar(UINT nID, CDrawView* pView, bool bCompact);
