/*
 * Draws the rich-text editor's content into the picture of a text box and keeps the current box up
 * to date while the user types. A change notice renders a fresh picture, puts it on a clone of the
 * current object and swaps the clone in through the document. The last change's time, the object
 * and its undo step are remembered between notices, so that one burst of typing forms a single
 * undo step.
 */
#include "editor/CPainterView.h"

#include "canvas/FCCmdImgEffect.h"
#include "canvas/FCCmdLayer.h"
#include "canvas/FCObjCanvas.h"
#include "canvas/FCObjLayer.h"
#include "controls/COutputBar.h"
#include "controls/CTool.h"
#include "controls/ZToomToDlg.h"
#include "drawing/CBoxObj.h"
#include "drawing/CEllipseObj.h"
#include "drawing/CImageBoxObj.h"
#include "drawing/CLineObj.h"
#include "drawing/CTextObj.h"
#include "drawing/DrawStyles.h"
#include "drawing/ObjectFiles.h"
#include "editor/CLayerListCtrl.h"
#include "editor/CPainterDoc.h"
#include "editor/EditorServices.h"
#include "capturewindows/CDlgOption.h"
#include "editor/Ids.h"
#include "editor/ImageUtilities.h"
#include "editor/bars/CColorListCtrl.h"
#include "editor/bars/CategoryFolders.h"
#include "editor/bars/CDlgBarSelection.h"
#include "editor/bars/CDlgSwapColor.h"
#include "editor/PainterViewInput.h"
#include "filters/CFilters.h"
#include "effects/ColourSubstitution.h"
#include "effects/Resize.h"
#include "imaging/AlphaComposite.h"
#include "imaging/FCPixelFill.h"
#include "pages/CSheetQuorvex.h"
#include "pages/Ids.h"
#include "platform/framework/CCmdTarget.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/framework/Prompts.h"
#include "platform/pack/CBCGPFrameImpl.h"
#include "platform/pack/CBCGPRibbonElements.h"
#include "platform/registry/AppProfile.h"
#include "resources/Ids.h"
#include "resources/StringTable.h"
#include "resources/UiResources.h"

#include <QCursor>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "editor/PainterViewShared.h"

bool CPainterView::RenderRichText(FCObjImage& img)
{
    const auto& richText = GetEditorServices().richText;
    // The drawing callback may be unset; then, as with an invalid target, nothing is drawn and the
    // caller gets false.
    if (!richText || !img.IsValidImage())
        return false;
    // A picture of the editor's resolution: 96 pixels an inch.
    constexpr int kDotsPerMeter = 3780;
    QImage picture(img.Width(), img.Height(), QImage::Format_ARGB32);
    // 96 dots an inch are 96 / 0.0254 = 3779.5 dots a metre, rounded to 3780.
    picture.setDotsPerMeterX(kDotsPerMeter);
    picture.setDotsPerMeterY(kDotsPerMeter);
    // A new QImage holds undefined pixels, so it is filled before the callback draws.
    picture.fill(Qt::white);
    DWORD paper = 0;
    // The callback also reports the paper colour, which is needed below to clear the background.
    if (!richText(picture, paper) || !img.FromQImage(picture, 32))
        return false;
    if (GetToolSettings().TextStyle.TransparentBackground)
        MakeColorTransparent(img, paper);
    return true;
}

LRESULT CPainterView::OnRichTextChanged(WPARAM wParam, LPARAM lParam)
{
    // A burst of typing is changes less than kTypingBurstMs apart, timed when the rich-text
    // editor made them: a machine too busy to draw each change at once keeps one burst one step.
    const qint64 firstChange = qint64(wParam), lastChange = qint64(lParam);
    // The gap runs from the end of the previous notice to the start of this one; 0 means no change
    // has come yet. A gap of exactly kTypingBurstMs already begins a new burst.
    const bool paused = m_lastRichTextChange == 0 || firstChange - m_lastRichTextChange >= kTypingBurstMs;
    // Stored before the early returns, so a notice that ends up changing nothing still counts for
    // the burst's timing.
    m_lastRichTextChange = lastChange;
    if (paused)
        m_pRichTextStep = nullptr;
    CPainterDoc* doc = GetPainterDoc();
    auto* current = doc ? dynamic_cast<CTextObj*>(doc->GetCurrentObject()) : nullptr;
    if (!current || !current->GetTextStyle() || !current->GetTextStyle()->UseRichEdit)
        return 1;
    const RECT rc = BoundsOf(*current);
    auto picture = std::make_unique<FCObjImage>();
    if (!picture->Create(rc.right - rc.left, rc.bottom - rc.top, 32) || !RenderRichText(*picture))
        return 1;
    // A notice that changes nothing of the picture (the editor opening, a paper chosen again)
    // is no undo step.
    if (const FCObjImage* shown = current->GetPicture();
        shown && shown->ToQImage() == picture->ToQImage())
        return 1;
    std::unique_ptr<CObj> copy(current->Clone());
    auto* text = dynamic_cast<CTextObj*>(copy.get());
    if (!text)
        return 1;
    text->SetPicture(std::move(picture));
    copy->ApplyOptions(GetToolSettings());
    // Each keystroke is a change; one burst of typing is one undo step.
    FCObjCanvas& canvas = doc->GetCanvas();
    auto lastStep = [&canvas]() -> const void* {
        return canvas.GetUndoCommand(canvas.GetUndoCount() - 1);
    };
    // Joining the last step needs the same object, the remembered step still on top and nothing to
    // redo. Any other command or an undo in between therefore starts a new step.
    const bool sameBurst = m_pRichTextObj == current && m_pRichTextStep && lastStep() == m_pRichTextStep
                           && canvas.GetRedoCount() == 0;
    // Noted before release() empties copy; afterwards it serves just for comparing addresses.
    const CObj* shown = copy.get();
    if (sameBurst)
        doc->ReplaceCurrentObjectInLastStep(copy.release());
    else
        doc->ReplaceCurrentObject(copy.release(), 1);
    // Should the document now hold another object, null makes the next notice start a new step.
    m_pRichTextObj = doc->GetCurrentObject() == shown ? shown : nullptr;
    m_pRichTextStep = lastStep();
    return 1;
}
