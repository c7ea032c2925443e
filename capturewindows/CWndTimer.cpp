#include "capturewindows/CWndTimer.h"

#include "capturewindows/EngineSeams.h"
#include "platform/base/QuorvexPaths.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/registry/AppProfile.h"
#include "platform/sound/SoundEffect.h"
#include "resources/StringTable.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <algorithm>

namespace {

const char* const kFontSection = "m_font";
constexpr int kMaxFaceName = 32;
constexpr LONG kMaxHeight = 1000;

CWndTimer* g_activeTimer = nullptr;

void OnUiThread(const std::function<void()>& fn)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    if (QThread::currentThread() == app->thread())
        fn();
    else
        QMetaObject::invokeMethod(app, fn, Qt::BlockingQueuedConnection);
}

// Plays "time.wav" from the program's data folder, else the program's own tick; a sound that
// cannot be played is skipped.
void PlayTick()
{
    if (const auto& tick = GetEngineSeams().countdownTick) {
        tick();
        return;
    }
    static const QUrl source = [] {
        const QString own = quorvex::DataFolder() + "/time.wav";
        return QFile::exists(own) ? QUrl::fromLocalFile(own)
                                  : QUrl(QStringLiteral("qrc:/quorvex/sounds/time.wav"));
    }();
    quorvex::PlaySoundEffect(source, true);
}

// Waits on an event loop of the calling thread, so the thread's windows stay alive.
void Wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

COLORREF ProfileColour(const char* entry, COLORREF def)
{
    return COLORREF(appprofile::GetProfileInt(kFontSection, entry, int(def)));
}

Gdiplus::Color ToColor(COLORREF c)
{
    return Gdiplus::Color(BYTE(c & 0xFF), BYTE((c >> 8) & 0xFF), BYTE((c >> 16) & 0xFF));
}

int ShowWindowWait(UINT seconds, BOOL bTickSound)
{
    auto wnd = std::make_unique<CWndTimer>();
    wnd->m_remaining = seconds;
    wnd->m_tickSound = bTickSound;
    if (!wnd->CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, {}, {}, WS_POPUP | WS_VISIBLE,
                       RECT{0, 0, 0, 0}))
        return 0;
    g_activeTimer = wnd.get();
    QEventLoop loop;
    // The count-down stops being the active one as its window goes, not when this loop next
    // returns: events still run in between, and they may ask for it.
    QObject::connect(wnd->GetSafeHwnd(), &QObject::destroyed, &loop, [&loop] {
        g_activeTimer = nullptr;
        loop.quit();
    });
    wnd->SetTimer(CWndTimer::kTimerId, UINT(GetEngineSeams().countdownSecondMs));
    loop.exec();
    g_activeTimer = nullptr;
    return 0;
}

} // namespace

CountdownStyle ReadCountdownStyle()
{
    CountdownStyle s;
    const auto value = [](const char* entry, int def) {
        return appprofile::GetProfileInt(kFontSection, entry, def);
    };
    s.lfHeight = std::clamp(LONG(value("lfHeight", 64)), LONG(1), kMaxHeight);
    s.lfWidth = LONG(value("lfWidth", 0));
    s.lfEscapement = LONG(value("lfEscapement", 0) / 36u);
    s.lfOrientation = LONG(value("lfOrientation", 0));
    s.lfWeight = LONG(value("lfWeight", 0));
    s.lfItalic = BYTE(value("lfItalic", 0));
    s.lfUnderline = BYTE(value("lfUnderline", 0));
    s.lfStrikeOut = BYTE(value("lfStrikeOut", 0));
    s.lfCharSet = BYTE(value("lfCharSet", 0));
    s.lfOutPrecision = BYTE(value("lfOutPrecision", 0));
    s.lfClipPrecision = BYTE(value("lfClipPrecision", 0));
    s.lfQuality = BYTE(value("lfQuality", 0));
    s.lfPitchAndFamily = BYTE(value("lfPitchAndFamily", 0));
    s.lfFaceName = appprofile::GetProfileString(kFontSection, "lfFaceName");
    if (s.lfFaceName.size() > kMaxFaceName)
        s.lfFaceName.clear();
    s.penWidth = int(value("penWidth", 16)) * 4;
    s.fkColor = ProfileColour("fkColor", 0x0000FF00);
    s.bkColor = ProfileColour("bkColor", 0x00FFFF00);
    s.bkTriple[0] = BYTE((s.bkColor >> 16) & 0xFF);
    s.bkTriple[1] = BYTE((s.bkColor >> 8) & 0xFF);
    s.bkTriple[2] = BYTE(s.bkColor & 0xFF);
    return s;
}

QImage DrawCountdownNumber(int n, const CountdownStyle& style)
{
    using namespace Gdiplus;
    const QString text = LoadStringText(countdown_ids::IDS_NUMBER_FORMAT)
                             .replace(QLatin1String("%d"), QString::number(n));
    // The system's face when none is named.
    const FontFamily family(style.lfFaceName.isEmpty() ? QStringLiteral("DejaVu Sans")
                                                       : style.lfFaceName);
    int fontStyle = FontStyleRegular;
    if (style.lfWeight >= 600)
        fontStyle |= FontStyleBold;
    if (style.lfItalic)
        fontStyle |= FontStyleItalic;
    GraphicsPath path;
    path.AddString(text, &family, fontStyle, REAL(style.lfHeight), RectF(), nullptr);
    // A dark contour keeps the number readable on any desktop; its width follows the record's
    // pen, a sixteenth of it.
    const REAL outline = std::max<REAL>(1, REAL(style.penWidth) / 16);
    const Pen pen(Color(0, 0, 0), outline);
    Rect bounds;
    path.GetBounds(&bounds, nullptr, &pen);
    const int margin = 2;
    Bitmap bitmap(std::max(bounds.Width, 1) + 2 * margin, std::max(bounds.Height, 1) + 2 * margin,
                  PixelFormat32bppARGB);
    Graphics g(&bitmap);
    g.Clear(ToColor(style.bkColor));
    g.TranslateTransform(REAL(margin - bounds.X), REAL(margin - bounds.Y));
    const SolidBrush brush(ToColor(style.fkColor));
    g.FillPath(&brush, &path);
    g.DrawPath(&pen, &path);
    return bitmap.ToQImage().convertToFormat(QImage::Format_RGB32);
}

int RunCaptureCountdown(UINT seconds, BOOL bShowWindow, BOOL bTickSound)
{
    if (!bShowWindow) {
        for (UINT i = 0; i < seconds; ++i) {
            if (bTickSound && i < 10)
                PlayTick();
            Wait(GetEngineSeams().countdownSecondMs);
        }
        return 0;
    }
    // Windows belong to the user-interface thread; a worker waits while it shows this one.
    int result = 0;
    OnUiThread([&] { result = ShowWindowWait(seconds, bTickSound); });
    return result;
}

void CWndTimer::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kTimerId)
        return;
    if (m_remaining == 0) {
        // Not from inside the timer's own signal: the timer goes with the window.
        QMetaObject::invokeMethod(
            GetSafeHwnd(),
            [this] {
                KillTimer(kTimerId);
                // The window handle goes at once and the widget a moment later: from now on
                // this is no longer the count-down in progress.
                if (g_activeTimer == this)
                    g_activeTimer = nullptr;
                DestroyWindow();
            },
            Qt::QueuedConnection);
        return;
    }
    if (m_remaining < 10 && m_tickSound)
        PlayTick();
    --m_remaining;
    SetBitmap(DrawCountdownNumber(int(m_remaining), ReadCountdownStyle()));
    if (QWidget* w = GetSafeHwnd()) {
        const QRect screen = QGuiApplication::primaryScreen()
                                 ? QGuiApplication::primaryScreen()->geometry()
                                 : QRect();
        w->move(screen.x() + (screen.width() - w->width()) / 2,
                screen.y() + (screen.height() - w->height()) / 2);
    }
}

CWndTimer* GetActiveCountdown()
{
    return g_activeTimer;
}
