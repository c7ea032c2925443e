#include "grab/ScreenBackEnd.h"

#include "grab/CaptureScreen.h"
#include "grab/CompositorWindows.h"
#include "grab/KWinScreen.h"
#include "platform/base/Ask.h"
#include "platform/pipewire/PipeWireReader.h"
#include "platform/portal/PortalScreenCast.h"
#include "platform/portal/PortalScreenshot.h"
#include "platform/registry/AppProfile.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <cstring>
#include <mutex>

namespace screen {

namespace {

bool g_toldNoPortal = false;

// The stream's frames keep the fourth byte a desktop sent; a still is opaque.
void OpaqueAlpha(QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] |= 0xFF000000u;
    }
}

// The stills' stream while StillsFromStream scopes live (user-interface thread).
int g_stillScopes = 0;
std::shared_ptr<Stream> g_stillStream;
bool g_stillStreamFailed = false;

// The latest frame of the stills' stream, placed where it lies on the screen; null without one.
QImage StillFromStream()
{
    if (g_stillScopes <= 0)
        return {};
    if (!g_stillStream && !g_stillStreamFailed) {
        Stream::Options options;
        options.pointerHidden = true;
        options.tell = false;
        g_stillStream = Stream::Open(options);
        g_stillStreamFailed = !g_stillStream;
    }
    if (!g_stillStream || g_stillStream->Ended())
        return {};
    // A desktop sends a frame only when something changed: the latest is the screen as it is.
    const RECT r = g_stillStream->Rect();
    QImage still(r.right, r.bottom, QImage::Format_RGB32);
    if (r.left > 0 || r.top > 0)
        still.fill(Qt::black);
    g_stillStream->Read([&](const QImage& frame, quint64, const pipewire::Pointer&) {
        for (int y = 0; y < frame.height() && r.top + y < still.height(); ++y)
            std::memcpy(still.scanLine(r.top + y) + size_t(r.left) * 4, frame.constScanLine(y),
                        size_t(std::min(frame.width(), still.width() - r.left)) * 4);
    });
    OpaqueAlpha(still);
    return still;
}

// A still of every monitor, in screen pixels: from the stills' stream while one is open, else from
// KWin's screenshot interface where it serves one, else from the desktop's screenshot portal; a
// null image after the user was told why there is none (a refusal or cancel names the desktop's
// setting).
QImage TakePortalStill(const std::vector<Monitor>& monitors)
{
    if (QImage fromStream = StillFromStream(); !fromStream.isNull())
        return fromStream;
    // KWin's own screenshots ask nothing and take no round through the portal, whose KDE back
    // end cannot take one without a window to ask over.
    QString kwinRefusal;
    if (kwin::Offered()) {
        const kwin::Still still = kwin::TakeStill(monitors);
        if (!still.image.isNull())
            return still.image;
        qWarning("KWin gave no screenshot: %s", qPrintable(still.reason));
        if (still.refused)
            kwinRefusal = still.reason;
    }
    const portal::Still still = portal::TakeStill();
    if (still.outcome == portal::Still::Taken)
        return still.image;
    qWarning("The desktop portal gave no screenshot: %s", qPrintable(still.reason));
    if (!kwinRefusal.isEmpty() && still.outcome != portal::Still::Failed) {
        AskMessage(QStringLiteral("KWin did not let Quorvex take a screenshot (%1). KWin lets a "
                                  "program do so when a desktop entry names it by its full path "
                                  "and lists org.kde.KWin.ScreenShot2 under "
                                  "X-KDE-DBUS-Restricted-Interfaces, as the installed "
                                  "quorvex.desktop does: start the installed Quorvex, then "
                                  "capture again.")
                       .arg(kwinRefusal),
                   MB_OK | MB_ICONINFORMATION);
    } else if (still.outcome == portal::Still::Refused) {
        AskMessage(QStringLiteral("The desktop did not let Quorvex take a screenshot: allow "
                                  "Quorvex to take screenshots in the desktop's privacy settings "
                                  "(Screenshots, or Application Permissions), then capture again."),
                   MB_OK | MB_ICONINFORMATION);
    } else if (still.outcome == portal::Still::Silent ||
               still.outcome == portal::Still::Unreadable) {
        // Told at every capture: each one waited on the desktop.
        const QString fault = still.outcome == portal::Still::Silent
                                  ? QStringLiteral("gave %1")
                                  : QStringLiteral("answered without a picture (%1)");
        AskMessage(QStringLiteral("This desktop's screenshot portal %1, so the screen was not "
                                  "captured.")
                       .arg(fault.arg(still.reason)),
                   MB_OK | MB_ICONERROR);
    } else if (!g_toldNoPortal) {
        // Said once: every capture would say it again.
        g_toldNoPortal = true;
        AskMessage(QStringLiteral("This desktop's screenshot portal did not answer, so the screen "
                                  "cannot be captured: install the desktop's xdg-desktop-portal "
                                  "back end (for example xdg-desktop-portal-gnome, -kde or -wlr)."),
                   MB_OK | MB_ICONERROR);
    }
    return {};
}

// A Wayland desktop through its portals: stills of every monitor (or KWin's own), streams, and the
// compositor's window list where it tells one. The desktop places the program's windows, tells
// the pointer only inside them and lets no program read or move other programs' windows.
class PortalBackEnd : public BackEnd
{
public:
    Kind GetKind() const override { return Kind::Portal; }

    bool Can(Ability ability) const override
    {
        if (ability == Ability::WindowList)
            return Compositor().Tells();
        if (ability == Ability::ScrollingCapture) {
            // Scrolled through the desktop's remote-desktop portal, read from its screen stream.
            // Asked once: the ribbon asks at every update.
            static const bool remote = portal::HasRemoteDesktopPortal();
            return remote;
        }
        return false;
    }

    std::vector<Monitor> Monitors() const override
    {
        std::vector<Monitor> monitors;
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return monitors;
        const QScreen* primary = QGuiApplication::primaryScreen();
        for (const QScreen* s : QGuiApplication::screens()) {
            // A Wayland desktop places outputs in logical pixels; the still has each at its own
            // pixels from the logical place times its scale.
            const double ratio = s->devicePixelRatio();
            const QRect g = s->geometry();
            const int left = int(std::lround(g.x() * ratio)), top = int(std::lround(g.y() * ratio));
            monitors.push_back(Monitor{RECT{left, top, left + int(std::lround(g.width() * ratio)),
                                            top + int(std::lround(g.height() * ratio))},
                                       ratio, s == primary, s->name()});
        }
        return monitors;
    }

    RECT Bounds() const override
    {
        RECT all{0, 0, 0, 0};
        for (const Monitor& m : Monitors()) {
            all.left = std::min(all.left, m.rect.left);
            all.top = std::min(all.top, m.rect.top);
            all.right = std::max(all.right, m.rect.right);
            all.bottom = std::max(all.bottom, m.rect.bottom);
        }
        return all;
    }

    CapturedImage Still(const RECT& rc, COLORREF background, int bits) override
    {
        const std::vector<Monitor> monitors = Monitors();
        const QImage still = TakePortalStill(monitors);
        return still.isNull() ? nullptr : CutFromStill(still, rc, monitors, background, bits);
    }

    std::vector<DesktopWindow> Windows() const override { return Compositor().Windows(); }
    WindowId WindowIdAt(POINT, const std::vector<WindowId>&) const override { return 0; }
    bool WindowRect(WindowId, RECT&, bool) const override { return false; }
    std::vector<RECT> WindowShape(WindowId) const override { return {}; }
    void Redraw(WindowId) const override {}
    bool Pointer(POINT&) const override { return false; }

    // The desktop tells the program the keys only while one of its windows has the keyboard.
    HeldKeys Keys() const override
    {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return {};
        const Qt::KeyboardModifiers keys = QGuiApplication::queryKeyboardModifiers();
        return HeldKeys{keys.testFlag(Qt::ShiftModifier), keys.testFlag(Qt::ControlModifier),
                        keys.testFlag(Qt::AltModifier)};
    }

    // A Wayland desktop tells no program what others draw.
    std::unique_ptr<DrawingWatch> WatchDrawing() const override { return nullptr; }
    bool PlacesWindows() const override { return false; }
    bool MovesPointer() const override { return false; }
    bool Streams() const override { return true; }
    std::shared_ptr<Stream> OpenStream(const Stream::Options& options, QString* why) const override
    {
        return Stream::Open(options, why);
    }

private:
    // Found at the first question: asking KWin needs the session bus, and the back end is chosen
    // before the program has its application object.
    const CompositorWindows& Compositor() const
    {
        std::call_once(m_found, [this] { m_compositor = FindCompositorWindows(); });
        return *m_compositor;
    }
    mutable std::once_flag m_found;
    mutable std::unique_ptr<CompositorWindows> m_compositor;
};

} // namespace

std::unique_ptr<BackEnd> MakePortalBackEnd()
{
    return std::make_unique<PortalBackEnd>();
}

namespace {

const char* const kTokenSection = "ScreenCast";

void TellNoStream(portal::Cast::Outcome outcome, const QString& unreadable = {})
{
    if (!unreadable.isEmpty()) {
        // The portal did its part: the frames themselves cannot be read.
        AskMessage(QStringLiteral("The desktop shared the screen, but Quorvex cannot read its "
                                  "frames (%1), so the screen cannot be recorded.")
                       .arg(unreadable),
                   MB_OK | MB_ICONERROR);
        return;
    }
    if (outcome == portal::Cast::Refused) {
        AskMessage(QStringLiteral("The desktop did not let Quorvex record the screen: allow "
                                  "Quorvex to share the screen when the desktop asks, or in the "
                                  "desktop's privacy settings (Screen Sharing, or Application "
                                  "Permissions), then start again."),
                   MB_OK | MB_ICONINFORMATION);
        return;
    }
    AskMessage(QStringLiteral("This desktop's screen-cast portal did not start a stream, so the "
                              "screen cannot be recorded: install the desktop's "
                              "xdg-desktop-portal back end (for example xdg-desktop-portal-gnome, "
                              "-kde or -wlr) and PipeWire."),
               MB_OK | MB_ICONERROR);
}

} // namespace

QString RestoreTokenEntry(const Stream::Options& options)
{
    // Each kind of session has its own answer: a monitor, a window, a monitor with the pointer.
    if (options.controlPointer)
        return QStringLiteral("PointerToken");
    return options.source == Stream::Source::Window ? QStringLiteral("WindowToken")
                                                    : QStringLiteral("MonitorToken");
}

Stream::Stream() : m_reader(std::make_unique<pipewire::FrameReader>()) {}

Stream::~Stream()
{
    m_reader->Close();
    portal::CloseSession(m_session);
}

std::shared_ptr<Stream> Stream::Open(const Options& options, QString* whyNot)
{
    portal::CastRequest request;
    request.window = options.source == Source::Window;
    request.pointerInFrames = options.pointerInFrames;
    request.pointerHidden = options.pointerHidden;
    request.controlPointer = options.controlPointer;
    const QString entry = RestoreTokenEntry(options);
    request.restoreToken = appprofile::GetProfileString(kTokenSection, entry);
    portal::Cast cast = portal::StartScreenCast(request, options.answerMs);
    // A token is good once: the next one comes with every session, and a revoked one is
    // forgotten.
    appprofile::WriteProfileString(kTokenSection, entry, cast.restoreToken);
    if (cast.outcome != portal::Cast::Started) {
        qWarning("The desktop portal gave no screen stream: %s", qPrintable(cast.reason));
        if (whyNot)
            *whyNot = cast.reason;
        if (options.tell)
            TellNoStream(cast.outcome);
        return nullptr;
    }
    std::shared_ptr<Stream> stream(new Stream());
    stream->m_session = cast.session;
    const portal::CastStream& shared = cast.streams.front();
    stream->m_node = shared.node;
    stream->m_window = request.window;
    QString why;
    if (!stream->m_reader->Open(cast.remoteFd, shared.node, &why) ||
        stream->m_reader->WaitForFrame(0, options.firstFrameMs) == 0) {
        if (why.isEmpty())
            why = stream->m_reader->Ended() ? stream->m_reader->EndReason()
                                            : QStringLiteral("no frame came");
        qWarning("The screen stream gave no frame: %s", qPrintable(why));
        if (whyNot)
            *whyNot = why;
        if (options.tell)
            TellNoStream(portal::Cast::Failed, why);
        return nullptr;
    }
    stream->m_reader->Read([&](const QImage& frame, quint64, const pipewire::Pointer&) {
        stream->m_size = frame.size();
    });
    // The desktop places a monitor's stream in logical pixels; the frames are in its own.
    double scale = 1.0;
    if (shared.placed && shared.size.width() > 0)
        scale = double(stream->m_size.width()) / shared.size.width();
    if (shared.placed && !request.window)
        stream->m_origin = QPoint(int(std::lround(shared.position.x() * scale)),
                                  int(std::lround(shared.position.y() * scale)));
    return stream;
}

RECT Stream::Rect() const
{
    return RECT{m_origin.x(), m_origin.y(), m_origin.x() + m_size.width(),
                m_origin.y() + m_size.height()};
}

quint64 Stream::WaitForFrame(quint64 after, int timeoutMs) const
{
    return m_reader->WaitForFrame(after, timeoutMs);
}

bool Stream::Ended() const
{
    return m_reader->Ended();
}

QString Stream::EndReason() const
{
    return m_reader->EndReason();
}

void Stream::Read(
    const std::function<void(const QImage&, quint64, const pipewire::Pointer&)>& use) const
{
    m_reader->Read(use);
}

QImage Stream::Still(const RECT& rc) const
{
    QImage still;
    const QRect wanted(rc.left - m_origin.x(), rc.top - m_origin.y(), rc.right - rc.left,
                       rc.bottom - rc.top);
    m_reader->Read([&](const QImage& frame, quint64, const pipewire::Pointer&) {
        if (frame.rect().contains(wanted) && !wanted.isEmpty())
            still = frame.copy(wanted);
    });
    OpaqueAlpha(still);
    return still;
}

StillsFromStream::StillsFromStream()
{
    ++g_stillScopes;
}

StillsFromStream::~StillsFromStream()
{
    if (--g_stillScopes > 0)
        return;
    g_stillStream.reset();
    g_stillStreamFailed = false;
}

std::shared_ptr<Stream> StillsFromStream::Current()
{
    return g_stillStream;
}

bool Stream::MovePointer(POINT pt)
{
    return portal::MovePointer(m_session, m_node, pt.x - m_origin.x(), pt.y - m_origin.y());
}

bool Stream::Scroll(int steps, bool horizontal)
{
    return portal::ScrollPointer(m_session, steps, horizontal);
}

} // namespace screen
