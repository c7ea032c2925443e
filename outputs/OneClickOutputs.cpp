#include "outputs/OneClickOutputs.h"

#include "outputs/CWindowOptions.h"
#include "outputs/Ids.h"

const OneClick* FindOneClick(std::span<const OneClick> table, UINT nID)
{
    for (const OneClick& c : table)
        if (c.id == nID)
            return &c;
    return nullptr;
}

void PrepareOneClick(const OneClick& entry, COutput* output)
{
    if (entry.kind != OutputKind::Window)
        return;
    if (auto* window = dynamic_cast<CWindowOptions*>(output)) {
        window->SelectionMethod = entry.selectionMethod;
        if (entry.officeWindow >= 0)
            window->MSOfficeWindow = entry.officeWindow;
    }
}
