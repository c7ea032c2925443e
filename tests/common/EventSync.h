#pragma once
// Waiting for the program in process, on what it has done rather than on the clock: the event
// loop run until it has nothing left to do, and a round trip through the X server that proves
// every event the server held for this program has been handled.

#include <functional>
#include <string>

namespace testsupport {

// Runs the event loop until a round delivers no event and dispatches nothing: every posted
// event, window event, due timer and repaint has been handled. Fails the test (and returns
// false) if the loop is still busy after maxRounds rounds: something keeps posting work.
bool RunUntilIdle(int maxRounds = 2000);

// Everything the X server holds for this program up to now (input another client made
// before its own round trip, the exposes of windows this program mapped) has been handled,
// and what that caused, paints included, has run. A marker the program sends itself through
// the server comes back after all of it. Without an X server (offscreen platform) it only runs
// until idle. Fails the test, saying what the caller waited for, if the marker never returns.
bool SyncWithX(const std::string& waitingFor = "the X server to pass on the events sent so far");

// For a thread that drives the program from outside its event loop (a drag made on another
// connection while the program runs the drag's own loop): returns once the program's thread
// has handled what the server held for it, in `hops` rounds one after another; each round also
// passes on what the one before made the program send through the server (a drag's position
// and status messages). The program's thread must have run SyncWithX() once before.
bool SyncWithXFromThread(int hops, const std::string& waitingFor);

// Runs the event loop until done() holds; fails the test, naming what it waited for, if it
// still does not after timeoutMs (a bound for a program that never answers, not a pause).
bool WaitUntil(const std::function<bool()>& done, const std::string& waitingFor,
               int timeoutMs = 10000);

} // namespace testsupport
