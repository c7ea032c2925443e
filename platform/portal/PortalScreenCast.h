#pragma once
// The desktop portal's ScreenCast interface, and its RemoteDesktop interface for a session that
// also moves and scrolls the pointer: a session shares a monitor or a window as a PipeWire node.
// The desktop asks the user which, unless a restore token from an earlier session still holds
// (the answer is kept when persist_mode is 2); the session gives a new token each time.

#include <QPoint>
#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

namespace portal {

struct CastStream
{
    uint32_t node = 0;
    bool placed = false; // the desktop told where the stream lies on the screen
    QPoint position;     // in the screen's logical pixels
    QSize size;
    uint sourceType = 0; // 1 a monitor, 2 a window
};

struct CastRequest
{
    bool window = false;          // one window instead of a monitor
    bool pointerInFrames = false; // the pointer drawn into the frames by the desktop
    bool pointerHidden = false;   // no pointer at all (when not drawn into the frames)
    bool controlPointer = false;  // a RemoteDesktop session: the program also moves the pointer
    QString restoreToken;
};

struct Cast
{
    enum Outcome { Started, Refused, Failed };
    Outcome outcome = Failed;
    QString reason;                 // for the log, and where a step failed
    QString session;                // the session's object path while started
    std::vector<CastStream> streams;
    QString restoreToken;           // the token a later session may give to ask nothing
    int remoteFd = -1;              // the PipeWire remote, the caller's to close
    bool pointerMetadata = false;   // the pointer comes as metadata beside the frames
};

// Creates the session, selects the sources (and the pointer, for a RemoteDesktop session),
// starts it (the desktop may ask the user: at most `timeoutMs`) and opens the PipeWire remote.
Cast StartScreenCast(const CastRequest& request, int timeoutMs = 300000);
// Ends a session; its streams stop.
void CloseSession(const QString& session);

// Whether the session bus has the RemoteDesktop portal (a scrolling capture needs it).
bool HasRemoteDesktopPortal();

// A RemoteDesktop session's pointer: placed on the stream's pixels, and scrolled by wheel steps
// (positive: down, or right when horizontal).
bool MovePointer(const QString& session, uint32_t node, double x, double y);
bool ScrollPointer(const QString& session, int steps, bool horizontal = false);

} // namespace portal
