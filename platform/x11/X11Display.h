#pragma once
// The program's own connection to the X server, with error trapping. Xlib's default error
// handler ends the process; a window that vanishes between two requests is normal here, so every
// error on this connection is caught and turned into a result by the caller that trapped it.
// Xlib's headers are kept out of the headers of this folder: their macros (None, Bool, Status)
// collide with Qt and with the program's own names.

#include <QString>

#include <mutex>

struct _XDisplay;

namespace x11 {

using WindowId = unsigned long;
using AtomId = unsigned long;

// The connection, opened on first use from $DISPLAY; null when there is no X server.
// Xlib runs in its thread-safe mode, so any thread may use it.
_XDisplay* GetDisplay();
// The root window of the default screen; 0 without a connection.
WindowId GetRootWindow();
// The atom of a name, created when missing; cached.
AtomId GetAtom(const char* name);
// The name of an atom; empty for 0 or an atom the server does not know.
QString GetAtomName(AtomId atom);

// Collects the X errors raised while it lives on the calling thread. Traps nest; an error is
// given to the innermost one.
class ErrorTrap
{
public:
    ErrorTrap();
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Waits for the server to answer every request sent so far, then tells whether any failed.
    bool HadError();
    // The error code of the first failure (0 when none).
    int FirstErrorCode() const { return m_firstError; }

private:
    friend int RecordError(_XDisplay*, void*);
    ErrorTrap* m_outer;
    int m_firstError = 0;
    int m_count = 0;
};

// Errors that arrived while no trap was active (each one is a request that was not checked).
int UntrappedErrorCount();

} // namespace x11
