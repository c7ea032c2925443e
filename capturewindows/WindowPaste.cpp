#include "capturewindows/WindowPaste.h"

#include "capturewindows/LivePicking.h"
#include "grab/Ids.h"
#include "capturewindows/WindowInputs.h"
#include "platform/base/Ask.h"
#include "platform/x11/X11ClipboardWatch.h"
#include "platform/x11/X11Input.h"
#include "platform/x11/X11Window.h"
#include "resources/StringTable.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

constexpr COLORREF kOutputGreen = 0x00FF00;
constexpr int kRestoreTimeoutMs = 2000;

// Waits on a local loop, so that this program keeps answering the clipboard meanwhile.
void PauseBetweenKeys(int ms)
{
    if (ms <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// Restores the minimised window that holds the window (itself or an ancestor).
void RestoreMinimisedAncestor(x11::WindowId window)
{
    const x11::WindowId root = x11::GetDesktopWindow();
    for (x11::WindowId w = window; w && w != root; w = x11::GetParent(w)) {
        if (!x11::IsIconic(w))
            continue;
        x11::ShowWindow(w, x11::ShowCommand::Restore);
        x11::WaitForVisible(w, kRestoreTimeoutMs);
        return;
    }
}

// The green frame on the target, there while the paste is under way and taken away with it
// whichever way the paste ends, so that no frame is left on the other program's window.
class TargetFrame
{
public:
    explicit TargetFrame(x11::WindowId window) : m_window(window)
    {
        HighlightWindowFrame(m_window, kOutputGreen, QString());
    }
    ~TargetFrame() { EraseWindowHighlight(m_window); }
    TargetFrame(const TargetFrame&) = delete;
    TargetFrame& operator=(const TargetFrame&) = delete;

private:
    x11::WindowId m_window;
};

} // namespace

bool PasteIntoWindow(const WindowChoice& choice, int delayMs)
{
    const WindowChoice copy = choice;
    const x11::WindowId target = PickWindow(copy, FALSE);
    if (target == kPickCancelled || target == 0 || !x11::IsWindow(target)) {
        AskMessage(LoadStringText(engine_ids::IDS_WINDOW_NOT_FOUND), MB_OK);
        return false;
    }
    RestoreMinimisedAncestor(target);
    x11::SetForegroundWindow(target);
    const TargetFrame frame(target);
    PauseBetweenKeys(delayMs);
    if (!x11::IsWindow(target)) {
        AskMessage(LoadStringText(engine_ids::IDS_CAPTURE_WINDOW_FAILED), MB_OK);
        return false;
    }
    x11::SetForegroundWindow(target);

    const x11::ClipboardFetchWatch watch;
    if (!x11::SendPasteKeys()) {
        AskMessage(QStringLiteral("Cannot paste: the X server offers no XTest extension."),
                   MB_OK | MB_ICONERROR);
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    while (!watch.Fetched() && waited.elapsed() < kClipboardFetchTimeoutMs)
        PauseBetweenKeys(5);
    return watch.Fetched();
}
