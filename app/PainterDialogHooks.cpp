/*
 * Runs the image editor's modal dialogs and carries values between them and the caller's
 * variables. Values are copied back only after OK, so Cancel leaves those variables as they were.
 * The dialogs are owned by the editor's main frame, or by no window when there is none; the
 * options sheet is given its owner by the caller instead.
 */
#include "app/PainterDialogHooks.h"

#include "app/CQuorvexApp.h"
#include "canvas/FCObjLayer.h"
#include "captor/CPagePainterUndo.h"
#include "editor/CDlgCanvasBorder.h"
#include "editor/CDlgFileList.h"
#include "editor/CDlgLayerProperties.h"
#include "editor/DlgAppSetting.h"
#include "editor/DlgHistogram.h"
#include "editor/DlgImgSize.h"
#include "editor/PainterOptions.h"
#include "pages/CPageInputCommon.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/pack/CBCGPPropertySheet.h"
#include "resources/StringTable.h"


namespace {

constexpr UINT IDS_PAINTER_SETTING = 219;

// The editor's main frame when there is one.
CWnd* Owner()
{
    CQuorvexApp* app = QuorvexApp();
    return app ? app->PainterFrame : nullptr;
}

} // namespace

bool AskUndoLevel(int& level)
{
    DlgAppSetting dlg(Owner(), level);
    if (dlg.DoModal() != IDOK)
        return false;
    level = dlg.m_nLevel;
    return true;
}

bool AskLayerSize(int& width, int& height, int& option)
{
    DlgImgSize dlg(width, height, Owner());
    if (dlg.DoModal() != IDOK)
        return false;
    width = dlg.m_nWidth;
    height = dlg.m_nHeight;
    // Goes outward only: the option the caller held before is not shown in the dialog.
    option = dlg.m_nQuality;
    return true;
}

bool AskCanvasBorder(int& left, int& top, int& right, int& bottom)
{
    CDlgCanvasBorder dlg(Owner());
    dlg.m_nLeft = left;
    dlg.m_nTop = top;
    dlg.m_nRight = right;
    dlg.m_nBottom = bottom;
    if (dlg.DoModal() != IDOK)
        return false;
    left = int(dlg.m_nLeft);
    top = int(dlg.m_nTop);
    right = int(dlg.m_nRight);
    bottom = int(dlg.m_nBottom);
    return true;
}

bool AskCanvasColour(DWORD& colour, bool& transparent)
{
    CPageInputCommon dlg(Owner());
    // Only the low 24 bits go in: 0xFF102030 becomes 0x102030, and the top byte is not put back
    // after OK.
    dlg.Color = colour & 0xFFFFFF;
    dlg.Transparent = transparent ? 1 : 0;
    if (dlg.DoModal() != IDOK)
        return false;
    colour = dlg.Color;
    transparent = dlg.Transparent != 0;
    return true;
}

void ShowHistogram(const FCObjLayer& layer)
{
    DlgHistogram dlg(layer, Owner());
    dlg.DoModal();
}

bool EditLayerProperties(CPainterDoc& doc)
{
    CDlgLayerProperties dlg(Owner());
    // The list needs the document before the dialog opens. Nothing is copied back here, so the
    // result tells only how the dialog was closed.
    dlg.m_wndPropList.SetDocument(&doc);
    return dlg.DoModal() == IDOK;
}

bool AskFileInList(const QStringList& files, int& index)
{
    // The index passed in does not reach the dialog; it is only overwritten after OK.
    CDlgFileList dlg(files, Owner());
    if (dlg.DoModal() != IDOK)
        return false;
    index = dlg.m_nIndex;
    return true;
}

// Its "General" page alone, in a sheet without an Apply button.
bool RunPainterOptionsSheet(PainterOptions& options, CWnd* owner)
{
    CBCGPPropertySheet sheet(LoadStringText(IDS_PAINTER_SETTING), owner);
    CPagePainterUndo page;
    page.m_background = options.background;
    page.m_second = options.largeImage;
    page.m_nUndoLevel = options.undoLevel;
    sheet.AddPage(&page);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    if (sheet.DoModal() != IDOK)
        return false;
    // Filled by position, so PainterOptions must keep background, largeImage and undoLevel
    // declared in this order.
    options = {page.m_background, page.m_second, page.m_nUndoLevel};
    return true;
}
