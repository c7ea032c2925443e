/*
 * Takes a file chosen for the current tool to the place where that tool uses it. The tool kind's
 * row names two targets, one for a file to apply now and one for a file merely browsed to, and
 * KeptFileOf turns either into a field of the tool settings. OnInsertCategoryItem stores the path
 * and then acts on the document at once, while OnBrowseItemSelected stores it and passes the
 * message to the tool's bar.
 */
#include "editor/CPainterView.h"

#include "canvas/FCCmdImgEffect.h"
#include "canvas/FCCmdLayer.h"
#include "canvas/FCObjCanvas.h"
#include "canvas/FCObjLayer.h"
#include "controls/COutputBar.h"
#include "controls/CTool.h"
#include "controls/ToolKinds.h"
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

LRESULT CPainterView::OnInsertFileMessage(WPARAM wParam, LPARAM)
{
    // The string stays the sender's and is only read during the call, so the message has to be
    // sent, not posted. A null pointer counts as an empty path.
    const auto* path = reinterpret_cast<const QString*>(wParam);
    return OnInsertCategoryItem(path ? *path : QString());
}

namespace {

// The field of the tool settings that keeps the file a tool is given; null when none keeps it.
QString* KeptFileOf(DrawToolSettings& settings, ToolFile file)
{
    // The result points into the settings themselves, so writing through it changes what the tool
    // uses next.
    switch (file) {
    case ToolFile::Selection:
        return &settings.SelectStyle.m_strExternalFile;
    case ToolFile::Object:
        return &settings.LastFile.m_strExternalFile;
    case ToolFile::Stamp:
        return &settings.Stamp.m_strExternalFile;
    case ToolFile::Clip:
        return &settings.Clip.m_strExternalFile;
    case ToolFile::Texture:
        return &settings.Fill.m_strExternalFile;
    // Inserted just like Object, but not remembered: the file serves this one time and the kept
    // path stays as it was.
    case ToolFile::ObjectOnce:
    case ToolFile::None:
        break;
    }
    return nullptr;
}

} // namespace

// Returns 0 on every path, so a caller cannot tell from the result whether anything was inserted.
int CPainterView::OnInsertCategoryItem(const QString& path)
{
    CPainterDoc* doc = GetPainterDoc();
    const ToolKindRow* row = FindToolKind(GetToolKind());
    if (!doc || !row)
        return 0;
    DrawToolSettings& settings = GetToolSettings();
    // Stored before the path is checked, so an empty one clears the kept file. For a stamp,
    // CaptureMouse then refuses to start a drag until a file is given.
    if (QString* kept = KeptFileOf(settings, row->insertedFile))
        *kept = path;
    switch (row->insertedFile) {
    case ToolFile::Selection: {
        if (path.isEmpty()) {
            ShowMessage(IDS_FAILED_TO_OPEN, path);
            return 0;
        }
        const ObjSelectStyle& style = settings.SelectStyle;
        const DWORD colour = SelectColourOf(style);
        // CommitMode reads the keys now, so holding Shift while the file is chosen adds to the
        // selection.
        doc->CreateImageSelection(path, style.SelectNumber, CommitMode(), RECT{0, 0, 0, 0},
                                  &colour);
        break;
    }
    case ToolFile::Object:
    case ToolFile::ObjectOnce:
        // No message here, unlike for selections, stamps and textures: an empty path simply places
        // nothing.
        if (path.isEmpty())
            break;
        // A file that yields no object leaves the document alone; otherwise release() hands the
        // object over to it.
        if (std::unique_ptr<CObj> obj = LoadObjectFromFile(path))
            doc->CommitShape(obj.release(), 0);
        break;
    case ToolFile::Stamp: {
        if (path.isEmpty()) {
            ShowMessage(IDS_FAILED_TO_OPEN, path);
            return 0;
        }
        const StampProperties& stamp = settings.Stamp;
        FCObjCanvas& canvas = doc->GetCanvas();
        // The stamp settings already hold the new path, written above, so the box is built from
        // the file just chosen.
        auto box = std::make_unique<CImageBoxObj>(stamp, STAMP_FILE);
        if (stamp.AddFrame) {
            // A picture frame around the whole canvas; an outside frame enlarges the canvas.
            box->SetTopLeft(0, 0);
            box->SetBottomRight(canvas.Width(), canvas.Height());
            doc->CommitShape(box.release(), 0);
            FCObjLayer* layer = canvas.GetCurrentLayer();
            // Read after the commit, which decides where the layer lies. A layer at x = -12 gives
            // 12 for all four sides; only x is looked at, so one width serves them all. At 0 the
            // canvas keeps its size.
            const int x = layer ? layer->GetGraphObjPos().x : 0;
            if (x != 0) {
                doc->ExecuteCommand(new FCCmdCanvasResize(canvas, -x, -x, -x, -x));
                // Sent after the resize, so that each view renders and lays out the canvas at its
                // new size.
                doc->UpdateAllViews(nullptr, HINT_LAYER_STRUCTURE, nullptr);
            }
            return 0;
        }
        FCObjLayer* layer = canvas.GetCurrentLayer();
        if (stamp.AddInFitSize && layer) {
            box->SetTopLeft(0, 0);
            // The corners are in the layer's own pixels, so the box covers it exactly.
            box->SetBottomRight(layer->Width(), layer->Height());
        } else {
            // The middle of what the user sees, not of the canvas: a client area of 800 by 600
            // gives (400, 300), then turned into an image point. Both corners get that point, so
            // the box starts without any size.
            POINT centre{GetClientSize().width() / 2, GetClientSize().height() / 2};
            ClientToImagePoint(centre);
            box->SetTopLeft(centre.x, centre.y);
            box->SetBottomRight(centre.x, centre.y);
        }
        doc->CommitShape(box.release(), 0);
        break;
    }
    case ToolFile::Clip: {
        const ClipProperties& clip = settings.Clip;
        if (!path.isEmpty())
            doc->ClipLayer(path, RECT{0, 0, 0, 0}, clip.m_blend.Alpha, clip.MaskOnly,
                           clip.InvertPicture);
        break;
    }
    case ToolFile::Texture:
        // Set before ApplyFill, which takes the fill style, with this type and the path stored
        // above, from the settings.
        settings.Fill.FillType = 3;
        if (path.isEmpty()) {
            ShowMessage(IDS_FAILED_TO_OPEN, path);
            return 0;
        }
        ApplyFill();
        break;
    case ToolFile::None:
        break;
    }
    return 0;
}

// Unlike an insertion this leaves the document alone; what happens with the file is up to the
// tool's bar.
LRESULT CPainterView::OnBrowseItemSelected(WPARAM wParam, LPARAM lParam)
{
    CWaitCursor wait;
    const auto* item = reinterpret_cast<const QString*>(wParam);
    const QString path = item ? *item : QString();
    if (const ToolKindRow* row = FindToolKind(GetToolKind()))
        if (QString* kept = KeptFileOf(GetToolSettings(), row->browsedFile))
            *kept = path;
    // Sent rather than posted, as wParam still points to the sender's string and must be valid
    // while the bar reads it.
    if (CToolDialogBar* bar = GetCurrentTool() ? GetCurrentTool()->GetPropertyBar() : nullptr)
        bar->SendMessage(WM_CATEGORY_FILE_CHOSEN, wParam, lParam);
    return 0;
}

void CPainterView::OnShowEffectCategories()
{
    // A view outside the editor's window has no host, and the command then does nothing.
    if (m_pHost)
        m_pHost->ShowEffectCategories();
}

void CPainterView::OnShowCaptureFolder()
{
    if (m_pHost)
        m_pHost->ShowCaptureFolder();
}
