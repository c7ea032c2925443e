/*
 * Leads from a Qt widget back to its CWnd and control id.
 */
#include "platform/pack/PackTypes.h"

#include <QVariant>
#include <QWidget>

namespace pack {

// An unset property gives an invalid QVariant, whose toInt() is 0, as for a null control.
int ControlId(const QWidget* control)
{
    // The property CWnd::SetDlgItem sets.
    return control ? control->property("qvCtrlId").toInt() : 0;
}

CWnd* OwnerWnd(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (CWnd* wnd = CWnd::FromHandle(const_cast<QWidget*>(w)))
            return wnd;
    return nullptr;
}

} // namespace pack
