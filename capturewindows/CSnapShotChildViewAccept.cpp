#include "capturewindows/CSnapShotChildView.h"

#include "canvas/FCCmdSelection.h"
#include "capturewindows/CDlgOption.h"
#include "capturewindows/COverlayProfile.h"
#include "capturewindows/WindowInputs.h"
#include "controls/CTool.h"
#include "controls/ToolKinds.h"
#include "drawing/CImageBoxObj.h"
#include "drawing/CTextObj.h"
#include "drawing/DrawStyles.h"
#include "drawing/ObjectFiles.h"
#include "grab/AccessibleText.h"
#include "grab/ScreenBackEnd.h"
#include "grab/ScrollCapture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <vector>

// What the overlay makes of the objects its tools hand over, and of its click-pick tools.

namespace {

// How long the overlay may take to leave the screen before a live window is scrolled.
constexpr int kHideTimeoutMs = 1000;

} // namespace

// --- accepting ------------------------------------------------------------------------------------

void CSnapShotChildView::OnAcceptObject(CObj* pObj)
{
    std::unique_ptr<CObj> obj(pObj);
    CDrawView::ReleaseMouse();
    if (obj) {
        ObjectClientToLogical(obj.get());
        ObjectViewToImage(obj.get());
    }
    switch (m_nMode) {
    case overlayview::WindowPick:
        if (m_pWindowResult)
            *m_pWindowResult = WindowUnder(PickClientPoint());
        OnAbortCapture();
        return;
    case overlayview::Selection:
        if (m_pRectResult)
            *m_pRectResult = ObjectImageBox(obj.get());
        OnAbortCapture();
        return;
    case overlayview::ScreenDrawing:
        CommitScreenDrawing(obj.release());
        return;
    default:
        break;
    }
    if (!m_pProfile)
        return;
    if (m_pProfile->GetMode() == overlaymode::Image)
        AcceptForImage(std::move(obj));
    else if (m_pProfile->GetMode() == overlaymode::Text)
        AcceptForText(std::move(obj));
}

bool CSnapShotChildView::AcceptForegroundScroll(CObj* obj)
{
    const bool window = m_pProfile->IsForegroundScrollWindow();
    if (!window && !m_pProfile->IsForegroundScrollRegion())
        return false;
    const CAutoScrollOptions scroll = m_pProfile->GetAutoScroll(!window);
    // Where the program cannot reach other programs' windows (a Wayland desktop), what lies under
    // the region, or the window the desktop places under the pointer, is scrolled through the
    // desktop's remote-desktop portal.
    const screen::BackEnd& backEnd = screen::Current();
    const bool portal = !backEnd.Can(screen::Ability::OtherWindows);
    const screen::WindowId target = portal ? 0 : WindowUnder(PickClientPoint());
    RECT box{0, 0, 0, 0};
    if (window && portal && !backEnd.WindowAt(ClientToImage(PickClientPoint()), box)) {
        OnAbortCapture();
        return true;
    }
    if (!window) {
        const int directions =
            portal || scroll.CustomScrollArrows ? 3 : GetScrollableDirections(target);
        if ((scroll.AutoScrollMethod & directions & 3) == 0)
            return false; // the region is taken from the frozen screen
        if (!obj)
            return true;
        box = ObjectImageBox(obj);
        if (IsRectEmpty(box)) {
            OnAbortCapture();
            return true;
        }
    }
    // The live window is scrolled and grabbed: the frozen screen and the option bar must be off
    // the screen first, or they would be scrolled and stitched in its place.
    if (m_pHost)
        if (QWidget* w = m_pHost->OverlayWindow()) {
            std::vector<QWidget*> own{w};
            if (QWidget* bar = m_pOptionBar ? m_pOptionBar->GetSafeHwnd() : nullptr;
                bar && bar->isVisible())
                own.push_back(bar);
            std::vector<screen::WindowId> ids;
            for (QWidget* shown : own) {
                ids.push_back(screen::WindowId(shown->winId()));
                shown->hide();
            }
            HideOtherOutputs();
            // X11 windows (on a Wayland desktop's X server too) are gone once the X server has
            // unmapped them; a Wayland window once the compositor had the hide: one round trip.
            const bool xWindows = QGuiApplication::platformName() == QLatin1String("xcb");
            if (!xWindows)
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
            const auto anyShown = [&ids, &backEnd] {
                return std::any_of(ids.begin(), ids.end(), [&backEnd](screen::WindowId id) {
                    return backEnd.OwnWindowShown(id);
                });
            };
            QElapsedTimer waited;
            waited.start();
            while (xWindows && anyShown() && waited.elapsed() < kHideTimeoutMs)
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
        }
    CapturedImage picture;
    if (window && portal) {
        picture = CaptureScrollingWindowAt(box, scroll, m_pProfile->GetBackgroundColor());
    } else if (window) {
        WindowChoice choice;
        choice.SelectionMethod = 6; // the window found under the pointer
        choice.Handle = int(target);
        picture = CaptureScrollingWindow(choice, scroll, m_pProfile->GetBackgroundColor());
    } else {
        picture = CaptureScrollingRegion(box, scroll, m_pProfile->GetBackgroundColor());
    }
    if (!picture) {
        OnAbortCapture();
        return true;
    }
    m_pDirectResult = std::move(picture);
    CloseFrame();
    return true;
}

void CSnapShotChildView::AcceptForImage(std::unique_ptr<CObj> obj)
{
    if (AcceptForegroundScroll(obj.get()))
        return;
    if (obj) {
        const ToolKindRow* row = FindToolKind(GetToolKind());
        if (row && row->overlayAccept && row->overlayAccept(*this, obj))
            return;
        if (GetTransformTool() && GetTransformTool()->IsTracking()) {
            const int render = obj->CurrentHandle != 1;
            m_Overlay.CommitObjectToVectorLayer(std::move(obj), render);
        } else {
            m_Overlay.CommitShape(std::move(obj), KeyMode(SELECTION_SUBTRACT, false));
        }
    }
    SoundAndFinish();
}

// --- what the tool kinds' objects do on the accept of an image capture ----------------------------

bool CSnapShotChildView::SelectWindowUnderPointer()
{
    const bool multiple = MultipleAreas();
    if (multiple)
        m_Overlay.UndoDarkening();
    RECT rc{0, 0, 0, 0};
    // Where the program cannot reach other programs' windows (a Wayland desktop), the window's
    // place is what the desktop tells.
    const screen::BackEnd& backEnd = screen::Current();
    const bool portal = !backEnd.Can(screen::Ability::OtherWindows);
    const screen::WindowId window = portal ? 0 : WindowUnder(PickClientPoint());
    const std::vector<RECT> shape = window ? backEnd.WindowShape(window) : std::vector<RECT>();
    if (!shape.empty() && backEnd.WindowRect(window, rc, true)) {
        // A shaped window is taken by its shape, which lies on its client area.
        QRegion region;
        for (const RECT& r : shape)
            region += QRect(rc.left + r.left, rc.top + r.top, r.right - r.left, r.bottom - r.top);
        m_Overlay.CommitRegionAsSelection(region,
                                          IsShiftDown() ? SELECTION_ADD : SELECTION_SUBTRACT);
    } else if (portal ? backEnd.WindowAt(ClientToImage(PickClientPoint()), rc)
                      : window && backEnd.WindowRect(window, rc)) {
        const int mode = IsShiftDown() || multiple ? SELECTION_SUBTRACT : DefaultSelectionMode();
        m_Overlay.CommitRegionAsSelection(
            QRegion(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top), mode);
    }
    if (multiple)
        m_Overlay.Darken();
    SoundAndFinish();
    return true;
}

bool CSnapShotChildView::SelectShapePictureInBox(const CObj* pBox)
{
    const bool multiple = MultipleAreas();
    if (multiple)
        m_Overlay.UndoDarkening();
    const QString file = m_pProfile->GetShapeImageFile();
    if (!file.isEmpty()) {
        int tolerance = 0, ownMode = SELECTION_REPLACE;
        COLORREF key = 0xFFFFFF;
        if (auto* box = dynamic_cast<const CImageBoxObj*>(pBox))
            if (const ObjSelectStyle* style = box->GetSelectStyle()) {
                tolerance = style->SelectNumber;
                ownMode = style->SelectMode;
                key = RGB(style->SelectColor.rgbRed, style->SelectColor.rgbGreen,
                          style->SelectColor.rgbBlue);
            }
        m_Overlay.CommitImageFileAsSelection(file, tolerance,
                                             KeyMode(multiple ? SELECTION_SUBTRACT : ownMode),
                                             ObjectImageBox(pBox), key);
    }
    if (multiple)
        m_Overlay.Darken();
    SoundAndFinish();
    return true;
}

bool CSnapShotChildView::CollectArea(std::unique_ptr<CObj>& pShape)
{
    if (!MultipleAreas())
        return false;
    m_Overlay.UndoDarkening();
    m_Overlay.CommitShape(std::move(pShape), KeyMode(SELECTION_SUBTRACT));
    m_Overlay.Darken();
    return true;
}

void CSnapShotChildView::AcceptForText(std::unique_ptr<CObj> obj)
{
    const bool multiple = MultipleAreas();
    const POINT client = PickClientPoint();
    if (obj) {
        if (multiple) {
            m_Overlay.UndoDarkening();
            m_PickPoints.push_back(ClientToImage(client));
            m_Overlay.CommitShape(std::move(obj), SELECTION_SUBTRACT);
            m_Overlay.Darken();
            return;
        }
        m_Overlay.CommitShape(std::move(obj), KeyMode(SELECTION_SUBTRACT, false));
    }
    constexpr int kTextObject = 3;
    constexpr int kTextColour = 6;
    const POINT pt = ClientToImage(client);
    m_strPickText.clear();
    if (m_pProfile->GetInput() == kTextObject) {
        m_strPickText = ReadTextAt(pt);
    } else if (m_pProfile->GetInput() == kTextColour) {
        const FCObjImage& shown = ShownImage();
        if (shown.IsValidImage() && pt.x >= 0 && pt.y >= 0 && pt.x < shown.Width() &&
            pt.y < shown.Height()) {
            const BYTE* px = shown.GetBits(pt.x, pt.y);
            const COLORREF colour = RGB(px[2], px[1], px[0]);
            m_strPickText = m_pProfile->FormatColor(colour);
            CToolDialogBar* bar = GetPropertyBarList().GetCurrentBar();
            if (bar && bar == GetPropertyBarList().FindBar(IDD_BAR_GETCOLOR))
                bar->AddPickedColor(colour, IsShiftDown());
        }
    }
    // Each pick is a line of its own (an object's text already ends with one); a click where
    // nothing can be read adds nothing, so the capture ends without text.
    if (!m_strPickText.isEmpty())
        m_strText += m_strPickText.endsWith('\n') ? m_strPickText : m_strPickText + "\n";
    if (QWidget* vp = GetViewport())
        vp->setFocus(Qt::OtherFocusReason);
    SoundAndFinish();
}

void CSnapShotChildView::SoundAndFinish()
{
    m_pProfile->PlayCaptureSound();
    if (!MultipleAreas())
        OnFinishCapture();
}

QString CSnapShotChildView::ReadTextAt(POINT pt)
{
    // The object the program below the frozen screen shows at the point (our own windows are
    // looked through), with the fields the profile's object text options choose.
    if (!m_pProfile)
        return QString();
    return ReadObjectTextAt(pt, m_pProfile->GetObjectTextFields(),
                            m_pProfile->GetObjectTextWholeTree());
}

void CSnapShotChildView::OnToolPoint(POINT pt, int nAction)
{
    constexpr int kMagicWand = 1;
    constexpr int kFill = 2;
    if (nAction == kMagicWand) {
        const bool multiple = MultipleAreas();
        const POINT at = ClientToImage(pt);
        if (multiple)
            m_Overlay.UndoDarkening();
        const ObjSelectStyle& style = GetToolSettings().SelectStyle;
        m_Overlay.SelectMagicWandAt(
            at, style.SelectNumber, style.Continuous,
            KeyMode(multiple ? SELECTION_SUBTRACT : DefaultSelectionMode()));
        if (multiple)
            m_Overlay.Darken();
        else
            OnFinishCapture();
    } else if (nAction == kFill) {
        m_Overlay.FillCurrentLayer(GetToolSettings().Fill);
    }
}

void CSnapShotChildView::CommitScreenDrawing(CObj* pObj)
{
    std::unique_ptr<CObj> obj(pObj);
    const ToolKindRow* row = FindToolKind(GetToolKind());
    if (!obj || !row || !row->commit || !row->commit(*this, obj))
        CommitDrawnObject(std::move(obj));
    m_Overlay.MergeAllLayers();
}

void CSnapShotChildView::CommitDrawnObject(std::unique_ptr<CObj> obj)
{
    if (!obj)
        return;
    // A straight line along a row or a column has a box without height or width; only a box of a
    // single point holds nothing.
    const RECT box = ObjectImageBox(obj.get());
    if (box.right <= box.left && box.bottom <= box.top)
        return;
    const bool transforming = GetTransformTool() && GetTransformTool()->IsTracking();
    if (!transforming)
        if (CObj* current = TakeCurrentObject()) {
            std::unique_ptr<CObj> held(current);
            ObjectClientToLogical(held.get());
            ObjectViewToImage(held.get());
            m_Overlay.CommitShape(std::move(held), KeyMode(DefaultSelectionMode()));
        }
    const ToolKindRow* row = FindToolKind(GetToolKind());
    if (row && row->floatsAsSelection && GetToolSettings().SelectStyle.SelectFlag) {
        // The shape stays as the view's current object, in view coordinates.
        ObjectImageToView(obj.get());
        ObjectLogicalToClient(obj.get());
        SetCurrentObject(obj.release());
        RefreshDisplay();
        return;
    }
    const int render = obj->CurrentHandle != 1;
    if (transforming)
        m_Overlay.CommitObjectToVectorLayer(std::move(obj), render);
    else
        m_Overlay.CommitShape(std::move(obj), KeyMode(DefaultSelectionMode()));
}

// --- what the drawing tools' objects do on the screen -------------------------------------------
// The objects come in picture coordinates. The kinds the overlay has nothing of its own for (the
// zoom box, the clip and the censoring boxes) are drawn as shapes.

bool CSnapShotChildView::ZoomToBox(const CObj*)
{
    return false;
}

bool CSnapShotChildView::FillGradient(std::unique_ptr<CObj> pLine)
{
    const RECT box = ObjectImageBox(pLine.get());
    m_Overlay.CommitGradient(GetToolSettings().Fill, POINT{box.left, box.top},
                             POINT{box.right, box.bottom});
    return true;
}

bool CSnapShotChildView::ConvertCurrentObject()
{
    // The brush has painted its strokes into the frozen screen as it went.
    RefreshDisplay();
    return true;
}

bool CSnapShotChildView::PlaceObjectFile(CObj* pBox)
{
    // The drawn box stands for the drawing of the object file, fitted into it.
    if (!pBox->HasStyle())
        return false;
    CommitDrawnObject(LoadObjectIntoBox(ObjectImageBox(pBox)));
    return true;
}

bool CSnapShotChildView::ClipToBox(CObj*)
{
    return false;
}

bool CSnapShotChildView::SelectImageInBox(CObj* pBox)
{
    auto* box = dynamic_cast<CImageBoxObj*>(pBox);
    const ObjSelectStyle* style = box ? box->GetSelectStyle() : nullptr;
    if (style && !style->m_strExternalFile.isEmpty())
        m_Overlay.CommitImageFileAsSelection(style->m_strExternalFile, style->SelectNumber,
                                             KeyMode(style->SelectMode), ObjectImageBox(pBox),
                                             0xFFFFFF);
    return true;
}

bool CSnapShotChildView::DrawRichText(CObj* pBox)
{
    // The text box takes a blank picture of its own size; then it is drawn.
    if (auto* text = dynamic_cast<CTextObj*>(pBox)) {
        const RECT box = ObjectImageBox(text);
        auto picture = std::make_unique<FCObjImage>();
        if (!IsRectEmpty(box) && picture->Create(box.right - box.left, box.bottom - box.top, 32))
            text->SetPicture(std::move(picture));
    }
    return false;
}

bool CSnapShotChildView::CensorBox(CObj*, bool)
{
    return false;
}

std::unique_ptr<CObj> CSnapShotChildView::LoadObjectIntoBox(const RECT& box)
{
    const QString file = GetToolSettings().Stamp.m_strExternalFile;
    std::unique_ptr<CObj> loaded = file.isEmpty() ? nullptr : LoadObjectFromFile(file);
    if (!loaded)
        return nullptr;
    RECT own{0, 0, 0, 0};
    loaded->GetBoundingRect(&own);
    if (IsRectEmpty(own) || IsRectEmpty(box))
        return nullptr;
    loaded->Scale(float(box.right - box.left) / float(own.right - own.left),
                  float(box.bottom - box.top) / float(own.bottom - own.top));
    loaded->GetBoundingRect(&own);
    loaded->Offset(box.left - own.left, box.top - own.top);
    return loaded;
}
