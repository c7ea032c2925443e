#include "grab/CaptureScreen.h"

#include "options/CCursorOptions.h"
#include "options/CExtendedWindowOptions.h"
#include "grab/Ids.h"
#include "grab/ResizeHook.h"
#include "grab/ScreenBackEnd.h"
#include "grab/ScreenPicture.h"
#include "platform/base/Ask.h"
#include "platform/x11/X11Composite.h"
#include "platform/x11/X11Input.h"
#include "platform/x11/X11Screen.h"
#include "platform/x11/X11Window.h"
#include "resources/StringTable.h"

#include <QColor>
#include <QPainter>
#include <QRect>
#include <QRegion>

#include <algorithm>
#include <any>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

constexpr int kRestoreWaitMs = 200;
constexpr int kPrintWindowWaitMs = 200;
constexpr int kResizeWaitMs = 400;
// How long a window that is being shown or raised may take before it is grabbed as it is.
constexpr int kShowTimeoutMs = 500;
const char* const kBrowserServerClass = "Internet Explorer_Server";

// Sets every pixel of a 24- or 32-bit image outside all the rectangles (image coordinates) to the
// colour, and opaque when asked (32 bits only); the pixels to paint are found as one region, not
// pixel by pixel.
void fillOutsideRects(FCObjImage& image, COLORREF colour, const std::vector<RECT>& rects, bool opaque)
{
    const int bytes = image.ColorBits() / 8;
    QRegion outside(0, 0, image.Width(), image.Height());
    for (const RECT& rc : rects)
        outside -= QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    for (const QRect& r : outside) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            BYTE* px = image.GetBits(r.left(), y);
            for (int x = r.left(); x <= r.right(); ++x, px += bytes) {
                px[0] = GetBValue(colour);
                px[1] = GetGValue(colour);
                px[2] = GetRValue(colour);
                if (opaque && bytes == 4)
                    px[3] = 0xFF;
            }
        }
    }
}

void pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

CapturedImage imageFromPixels(const x11::PixelView& view)
{
    Picture picture(view.width, view.height);
    picture.Put(view, 0);
    return picture.Take();
}

CapturedImage grabScreen(const RECT& rc, COLORREF background, int bits = 24)
{
    return screen::Current().Still(rc, background, bits);
}

// The cursor drawn at its screen position, relative to the captured area's top-left corner.
void drawCursorAt(FCObjImage& img, const RECT& area, const CCursorOptions& cursor)
{
    // A Wayland desktop tells no program where the pointer is outside its own windows.
    if (cursor.CursorMethod == CCursorOptions::NoCursor ||
        !screen::Current().Can(screen::Ability::PointerImage))
        return;
    POINT pt{0, 0};
    if (!screen::Current().Pointer(pt))
        return;
    const x11::WindowId under = x11::WindowFromPoint(pt);
    DrawCursorOnDC(img, POINT{pt.x - area.left, pt.y - area.top}, under, cursor);
}

// The window's place among the root's children, bottom 0; -1 when it is not there.
long stackIndex(x11::WindowId top)
{
    const std::vector<x11::WindowId> stack = x11::GetRootChildren();
    const auto it = std::find(stack.begin(), stack.end(), top);
    return it == stack.end() ? -1 : long(it - stack.begin());
}

// Whether no other mapped window stands above it (popups aside).
bool isOnTop(x11::WindowId top)
{
    const std::vector<x11::WindowId> stack = x11::GetRootChildren();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (*it == top)
            return true;
        if (x11::IsWindowVisible(*it) && !x11::IsOverrideRedirect(*it))
            return false;
    }
    return false;
}

// Keeps the window above the others, activates it and has it repainted. A window manager
// restacks it when it gets to the request: wait for that, within limits (a panel that stays
// above everything is left above).
void bringToFront(x11::WindowId hWnd)
{
    const x11::WindowId top = x11::GetRootChildOf(hWnd);
    const long before = stackIndex(top);
    x11::SetTopmost(hWnd, true);
    x11::SetForegroundWindow(hWnd);
    x11::RedrawWindow(hWnd);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kShowTimeoutMs);
    while (top && !isOnTop(top) && stackIndex(top) <= before
           && std::chrono::steady_clock::now() < end)
        pause(2);
}

// The screen is every monitor: the root, which holds them all.
RECT screenBounds()
{
    return screen::ScreenBounds();
}

CCursorOptions noCursor()
{
    CCursorOptions none;
    none.CursorMethod = CCursorOptions::NoCursor;
    return none;
}

} // namespace

void PaintUnshown(FCObjImage& img, const RECT& area, const std::vector<screen::Monitor>& monitors,
                  COLORREF background)
{
    if (monitors.empty())
        return;
    std::vector<RECT> shown;
    for (const screen::Monitor& m : monitors) {
        RECT part;
        if (!IntersectRect(&part, m.rect, area))
            continue;
        if (part.left == area.left && part.top == area.top && part.right == area.right &&
            part.bottom == area.bottom)
            return;
        shown.push_back(RECT{part.left - area.left, part.top - area.top, part.right - area.left,
                             part.bottom - area.top});
    }
    fillOutsideRects(img, background, shown, false);
}

CapturedImage CutFromStill(const QImage& still, const RECT& rc,
                           const std::vector<screen::Monitor>& monitors, COLORREF background,
                           int bits)
{
    // The still is the desktop's own idea of the monitors' pixels: the picture is the part of the
    // rectangle it holds, and within that what no monitor shows has the background.
    const QRect whole(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    const QRect area = whole.intersected(QRect(QPoint(0, 0), still.size()));
    if (area.isEmpty())
        return nullptr;
    // A desktop's still is the whole screen in RGB32: its rows are read where they lie, in one
    // pass (a whole copy and two conversions of it took longer than the grab on a busy machine).
    const bool direct = still.format() == QImage::Format_RGB32;
    const QImage source = direct ? still : still.copy(area).convertToFormat(QImage::Format_RGB32);
    const QPoint from = direct ? area.topLeft() : QPoint(0, 0);
    auto img = std::make_unique<FCObjImage>();
    if (source.isNull() || !img->Create(area.width(), area.height(), bits == 32 ? 32 : 24))
        return nullptr;
    for (int y = 0; y < area.height(); ++y) {
        const auto* s = reinterpret_cast<const QRgb*>(source.constScanLine(from.y() + y)) + from.x();
        BYTE* d = img->GetBits(0, y);
        if (bits == 32) {
            for (int x = 0; x < area.width(); ++x, d += 4) {
                const QRgb opaque = s[x] | 0xFF000000u;
                std::memcpy(d, &opaque, 4);
            }
            continue;
        }
        for (int x = 0; x < area.width(); ++x, d += 3) {
            d[0] = BYTE(qBlue(s[x]));
            d[1] = BYTE(qGreen(s[x]));
            d[2] = BYTE(qRed(s[x]));
        }
    }
    PaintUnshown(*img, RECT{area.left(), area.top(), area.right() + 1, area.bottom() + 1}, monitors,
                 background);
    return img;
}

CapturedImage CaptureScreenRect(const RECT& rc, const CCursorOptions& cursor, COLORREF background)
{
    RECT area;
    if (!IntersectRect(&area, rc, screenBounds()))
        return nullptr;
    CapturedImage img = grabScreen(area, background);
    if (img)
        drawCursorAt(*img, area, cursor);
    return img;
}

namespace {

CapturedImage captureWindow(x11::WindowId hWnd, bool bClient, const CCursorOptions& cursor,
                            COLORREF background, int bits)
{
    if (!hWnd || !x11::IsWindow(hWnd)) {
        AskMessage(LoadStringText(engine_ids::IDS_CAPTURE_WINDOW_FAILED), MB_OK);
        return nullptr;
    }
    const bool desktop = hWnd == x11::GetDesktopWindow();
    bool hideAfter = false;
    if (!desktop && x11::IsIconic(hWnd)) {
        x11::ShowWindow(hWnd, x11::ShowCommand::Restore);
        x11::WaitForVisible(hWnd, kShowTimeoutMs);
        x11::RedrawWindow(hWnd);
        pause(kRestoreWaitMs);
    } else if (!desktop && !x11::IsWindowVisible(hWnd)) {
        x11::ShowWindow(hWnd, x11::ShowCommand::Show);
        x11::WaitForVisible(hWnd, kShowTimeoutMs);
        hideAfter = true;
    }

    const x11::ModifierState keys = x11::GetModifierState();
    const bool client = keys.shift || (!keys.alt && bClient);

    RECT rc{0, 0, 0, 0};
    const bool haveRect = client ? x11::GetClientRect(hWnd, rc) : x11::GetWindowRect(hWnd, rc);
    RECT area{0, 0, 0, 0};
    CapturedImage img;
    // Windows, the desktop included, are cut to the screen: every monitor.
    if (haveRect && IntersectRect(&area, rc, screenBounds())) {
        if (!desktop)
            bringToFront(hWnd);
        img = grabScreen(area, background, bits);
        if (img)
            drawCursorAt(*img, area, cursor);
        if (!desktop)
            x11::SetTopmost(hWnd, false);
    }
    if (hideAfter)
        x11::ShowWindow(hWnd, x11::ShowCommand::Hide);
    return img;
}

} // namespace

CapturedImage CaptureWindowBitmap(x11::WindowId hWnd, bool bClient, const CCursorOptions& cursor,
                                  COLORREF background)
{
    return captureWindow(hWnd, bClient, cursor, background, 24);
}

CapturedImage CaptureDesktopBitmap(const CCursorOptions& cursor, COLORREF background,
                                   int nColorBits)
{
    // The desktop is every monitor.
    const RECT all = screenBounds();
    if (IsRectEmpty(all))
        return nullptr;
    CapturedImage img = grabScreen(all, background, nColorBits);
    if (img)
        drawCursorAt(*img, all, cursor);
    return img;
}

CapturedImage CaptureCursorImage(COLORREF background)
{
    POINT pt{0, 0};
    x11::GetCursorPos(pt);
    const x11::CursorHandle cursor = GetCursorAtPoint(pt);
    const int cell = x11::GetCursorCellSize();
    auto img = std::make_unique<FCObjImage>();
    if (!img->Create(cell, cell, 24))
        return nullptr;
    for (int y = 0; y < cell; ++y) {
        BYTE* px = img->GetBits(0, y);
        for (int x = 0; x < cell; ++x, px += 3) {
            px[0] = GetBValue(background);
            px[1] = GetGValue(background);
            px[2] = GetRValue(background);
        }
    }
    if (cursor)
        DrawCursorImage(*img, *cursor, 0, 0, cursor->width, cursor->height);
    return img;
}

void DrawCursorOnDC(FCObjImage& dc, POINT pt, x11::WindowId, const CCursorOptions& cursor)
{
    const x11::CursorHandle icon = cursor.GetCursorIcon();
    if (!icon)
        return;
    DrawCursorImage(dc, *icon, pt.x - icon->xhot, pt.y - icon->yhot, icon->width, icon->height);
}

void GetOpenMenuRects(std::vector<RECT>& rects, bool bCascaded)
{
    const x11::WindowId fg = x11::GetForegroundWindow();
    if (!fg)
        return;
    const x11::WindowId top = x11::GetRootChildOf(fg);
    const std::vector<x11::WindowId> stack = x11::GetRootChildren();
    auto it = std::find(stack.begin(), stack.end(), top);
    if (it == stack.end())
        return;
    // The menus are the popups the foreground client put above its window.
    for (++it; it != stack.end(); ++it) {
        const x11::WindowId w = *it;
        RECT rc;
        if (!x11::IsOverrideRedirect(w) || !x11::IsWindowVisible(w) || !x11::IsSameClient(w, fg)
            || !x11::GetWindowRect(w, rc))
            continue;
        if (bCascaded || rects.empty())
            rects.push_back(rc);
        else
            rects.front() = rc;
    }
}

bool IsPrintWindowSupported()
{
    return x11::IsCompositeSupported();
}

CapturedImage CapturePrintWindow(x11::WindowId hWnd)
{
    if (!hWnd || !IsPrintWindowSupported())
        return nullptr;
    x11::CompositeRedirect redirect(hWnd);
    if (!redirect.IsRedirected())
        return nullptr;
    // The window is asked to paint itself into its off-screen pixmap, and given the time.
    x11::RedrawWindow(hWnd);
    pause(kPrintWindowWaitMs);
    CapturedImage img;
    redirect.Grab([&img](const x11::PixelView& view) { img = imageFromPixels(view); });
    return img;
}

namespace {

// The window at the options' size, drawn by itself; null (and the message) when it cannot be.
CapturedImage CaptureAtFixedSize(x11::WindowId hWnd, const CExtendedWindowOptions& options)
{
    if (!IsPrintWindowSupported())
        return CaptureWindowBitmap(hWnd, false, noCursor());
    ResizeHook hook;
    hook.Load(hWnd, 0);
    pause(kResizeWaitMs);
    if (x11::IsZoomed(hWnd))
        x11::Unmaximize(hWnd);
    else if (x11::IsIconic(hWnd))
        x11::ShowWindow(hWnd, x11::ShowCommand::Restore);
    x11::SizeWindow(hWnd, options.Width, options.Height);
    pause(kResizeWaitMs);
    CapturedImage img = CapturePrintWindow(hWnd);
    if (!img) {
        QString text = LoadStringText(engine_ids::IDS_CAPTURE_EXTENDED_FAILED);
        text.replace(QLatin1String("%s"), x11::GetWindowText(hWnd));
        AskMessage(text, MB_OK);
    }
    hook.Release();
    return img;
}

} // namespace

CapturedImage CaptureFixedSizeWindow(const CExtendedWindowOptions& options)
{
    x11::WindowId hWnd = 0;
    if (options.SelectExtendedWindow) {
        hWnd = x11::GetForegroundWindow();
    } else {
        PromptRequest choose;
        choose.kind = PromptRequest::Window;
        const PromptAnswer chosen = Ask(choose);
        if (chosen.result == IDOK)
            hWnd = chosen.window;
    }
    if (!hWnd)
        return nullptr;
    CapturedImage img;
    if (!options.PreviewExtendedWindow)
        img = CaptureAtFixedSize(hWnd, options);

    PromptRequest size;
    size.kind = PromptRequest::ExtendedWindow;
    size.window = hWnd;
    PromptAnswer sized = Ask(size);
    if (sized.result == IDOK) {
        // The picture taken at the chosen size; without one the window, back at its own size,
        // is captured as it stands.
        auto* preview = std::any_cast<std::shared_ptr<FCObjImage>>(&sized.value);
        img = preview && *preview ? std::make_unique<FCObjImage>(std::move(**preview))
                                  : CaptureWindowBitmap(hWnd, false, noCursor());
    }
    return img;
}

bool IsBrowserServerWindow(x11::WindowId hWnd)
{
    return x11::GetClassName(hWnd) == QLatin1String(kBrowserServerClass);
}

void MaskImageOutsideRects(FCObjImage& image, COLORREF colour, const std::vector<RECT>& rects,
                           bool opaque)
{
    if (!image.IsValidImage())
        return;
    if (image.ColorBits() != 32)
        image.ConvertToTrueColor(32);
    fillOutsideRects(image, colour, rects, opaque);
}

bool MaskImageOutsideMonitors(FCObjImage& image, COLORREF colour)
{
    std::vector<RECT> monitors;
    for (const screen::Monitor& m : screen::Current().Monitors())
        monitors.push_back(m.rect);
    for (const RECT& rc : monitors)
        if (rc.left <= 0 && rc.top <= 0 && rc.right >= image.Width() && rc.bottom >= image.Height())
            return false;
    MaskImageOutsideRects(image, colour, monitors, true);
    return true;
}
