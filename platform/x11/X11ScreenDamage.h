#pragma once
// Drawing that reaches the screen, seen through the Damage extension on the root window: every
// change of what the screen shows, by any client or by the compositing manager, damages the root.
// The watch listens on a connection of its own, so that reading its events disturbs no one else's.
// One thread at a time.

struct _XDisplay;

namespace x11 {

class ScreenDamageWatch
{
public:
    // Starts watching at once: drawing from here on is seen.
    ScreenDamageWatch();
    ~ScreenDamageWatch();
    ScreenDamageWatch(const ScreenDamageWatch&) = delete;
    ScreenDamageWatch& operator=(const ScreenDamageWatch&) = delete;

    // False without an X server or without the Damage extension.
    bool IsWatching() const { return m_damage != 0; }

    // Whether anything was drawn on the screen since the watch began or since the last call that
    // said so; waits up to waitMs for drawing when none has arrived yet.
    bool TakeDrawing(int waitMs);
    // Whether anything was drawn since the watch began or since the last call that said so, up to
    // this moment: drawing the server did before the call is seen, however late its event.
    bool TakeDrawingSoFar();

private:
    _XDisplay* m_pDisplay = nullptr;
    unsigned long m_damage = 0;
    int m_eventBase = 0;
};

} // namespace x11
