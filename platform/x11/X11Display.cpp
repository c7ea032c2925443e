/*
 * Shares one X connection, opened on first use, and turns the server's error replies on it into
 * counts. Xlib queues requests, so an error may arrive well after the call that caused it; a trap
 * therefore syncs with the server when it begins, when it is asked and when it ends. The handler
 * gives an error to the current trap of the thread it runs on, or to a process-wide counter when
 * that thread has none.
 */
#include "platform/x11/X11Display.h"

#include "platform/x11/X11Log.h"

#include <X11/Xlib.h>

#include <atomic>
#include <map>
#include <string>

namespace x11 {

namespace {

thread_local ErrorTrap* t_currentTrap = nullptr;
std::atomic<int> g_untrapped{0};

std::mutex& atomMutex()
{
    static std::mutex m;
    return m;
}

} // namespace

int RecordError(_XDisplay* display, void* event)
{
    auto* ev = static_cast<XErrorEvent*>(event);
    // Other connections of the process (a test's own) are not ours to account for.
    if (display != GetDisplay())
        return 0;
    // Only numbers: asking Xlib for the error's text from inside its handler is not safe.
    qCDebug(lcX11, "error reply %d to request %d.%d on resource 0x%lx", int(ev->error_code),
            int(ev->request_code), int(ev->minor_code), ev->resourceid);
    if (ErrorTrap* trap = t_currentTrap) {
        // Only the first failure sets the code: errors 3 and then 9 leave code 3 and count 2.
        if (trap->m_count++ == 0)
            trap->m_firstError = ev->error_code;
    } else {
        ++g_untrapped;
    }
    return 0;
}

namespace {

int errorHandler(Display* display, XErrorEvent* event)
{
    return RecordError(display, event);
}

} // namespace

_XDisplay* GetDisplay()
{
    static Display* display = [] {
        // Xlib wants this before its other calls if threads are to share a connection.
        XInitThreads();
        Display* d = XOpenDisplay(nullptr);
        if (d)
            XSetErrorHandler(errorHandler);
        else
            qCWarning(lcX11) << "cannot open the display" << qEnvironmentVariable("DISPLAY");
        return d;
    }();
    return display;
}

WindowId GetRootWindow()
{
    Display* d = GetDisplay();
    return d ? DefaultRootWindow(d) : 0;
}

AtomId GetAtom(const char* name)
{
    Display* d = GetDisplay();
    if (!d)
        return 0;
    // Held across the round trip to the server too, so two threads asking for a new name do not
    // both intern it.
    std::lock_guard lock(atomMutex());
    static std::map<std::string, AtomId> cache;
    auto it = cache.find(name);
    if (it != cache.end())
        return it->second;
    AtomId atom = XInternAtom(d, name, False);
    cache.emplace(name, atom);
    return atom;
}

QString GetAtomName(AtomId atom)
{
    Display* d = GetDisplay();
    if (!d || !atom)
        return {};
    // An atom unknown to the server raises an error reply, which the trap turns into an empty
    // name.
    ErrorTrap trap;
    char* name = XGetAtomName(d, atom);
    const bool failed = trap.HadError();
    const QString text = name && !failed ? QString::fromUtf8(name) : QString();
    if (name)
        XFree(name);
    return text;
}

ErrorTrap::ErrorTrap() : m_outer(t_currentTrap)
{
    // Errors of earlier requests belong to whoever sent them, not to this trap.
    if (Display* d = GetDisplay())
        XSync(d, False);
    t_currentTrap = this;
}

ErrorTrap::~ErrorTrap()
{
    // Syncing before the outer trap returns keeps late errors of this scope from being counted
    // there.
    if (Display* d = GetDisplay())
        XSync(d, False);
    t_currentTrap = m_outer;
}

bool ErrorTrap::HadError()
{
    if (Display* d = GetDisplay())
        XSync(d, False);
    return m_count > 0;
}

int UntrappedErrorCount()
{
    return g_untrapped.load();
}

} // namespace x11
