/*
 * Applies an output page in order: read controls, refresh them, tell the sheet.
 */
#include "pages/CPageOutput.h"

LRESULT CPageOutput::ApplyAndNotify()
{
    if (!UpdateData(TRUE))
        return 0;
    UpdateControls();
    CWnd* sheet = GetParent();
    if (!sheet)
        return 0;
    return sheet->SendMessage(WM_OUTPUT_PAGE_APPLIED, WPARAM(this), 0);
}
