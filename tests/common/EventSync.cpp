#include "tests/common/EventSync.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace testsupport {
namespace {

// Counts the events delivered to any object of the program.
class DeliveryCounter : public QObject
{
public:
    int delivered = 0;

protected:
    bool eventFilter(QObject*, QEvent*) override
    {
        ++delivered;
        return false;
    }
};

// The program's own window for the markers, and the filter that takes them back.
class Marker : public QAbstractNativeEventFilter
{
public:
    explicit Marker(xcb_connection_t* c) : conn(c)
    {
        const char name[] = "_QUORVEX_TEST_SYNC";
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            conn, xcb_intern_atom(conn, 0, sizeof name - 1, name), nullptr);
        atom = reply ? reply->atom : XCB_ATOM_NONE;
        std::free(reply);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
        window = xcb_generate_id(conn);
        xcb_create_window(conn, 0, window, screen->root, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    // Sends the next marker to our window; the server hands a sent event with no mask to the
    // window's creator, after everything it queued for us before.
    uint32_t Send()
    {
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = window;
        ev.type = atom;
        const uint32_t id = ++sent;
        ev.data.data32[0] = id;
        xcb_send_event(conn, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
        xcb_flush(conn);
        return id;
    }

    uint32_t Seen() const { return seen; }

    // Blocks a thread other than the program's until the marker came back.
    bool WaitFromThread(uint32_t id, int timeoutMs)
    {
        std::unique_lock lock(mutex);
        return returned.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return seen >= id; });
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* ev = static_cast<const xcb_generic_event_t*>(message);
        if ((ev->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* cm = reinterpret_cast<const xcb_client_message_event_t*>(ev);
        if (cm->window != window || cm->type != atom)
            return false;
        {
            std::lock_guard lock(mutex);
            // Markers sent from two threads may come back out of their order.
            seen = std::max<uint32_t>(seen, cm->data.data32[0]);
        }
        returned.notify_all();
        return true;
    }

private:
    xcb_connection_t* conn;
    xcb_atom_t atom = XCB_ATOM_NONE;
    xcb_window_t window = 0;
    std::atomic<uint32_t> sent = 0;
    std::atomic<uint32_t> seen = 0;
    std::mutex mutex;
    std::condition_variable returned;
};

std::atomic<Marker*> currentMarker = nullptr;

Marker* MarkerForThisProgram()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return nullptr;
    static xcb_connection_t* owner = nullptr;
    static std::unique_ptr<Marker> marker;
    if (!marker || owner != x11->connection()) {
        owner = x11->connection();
        marker = std::make_unique<Marker>(owner);
        currentMarker = marker.get();
    }
    return marker.get();
}

} // namespace

bool RunUntilIdle(int maxRounds)
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher)
        return true;
    DeliveryCounter counter;
    QCoreApplication::instance()->installEventFilter(&counter);
    bool idle = false;
    for (int round = 0; round < maxRounds && !idle; ++round) {
        counter.delivered = 0;
        const bool dispatched = dispatcher->processEvents(QEventLoop::AllEvents);
        idle = !dispatched && counter.delivered == 0;
    }
    QCoreApplication::instance()->removeEventFilter(&counter);
    if (!idle)
        ADD_FAILURE() << "the event loop was still busy after " << maxRounds
                      << " rounds (something keeps posting work)";
    return idle;
}

bool WaitUntil(const std::function<bool()>& done, const std::string& waitingFor, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    // The condition is looked at each time the loop has handled what it had; the timer wakes
    // the loop for a change made by another thread, which the loop does not hear of.
    const auto look = [&] {
        if (done() || clock.elapsed() > timeoutMs)
            loop.quit();
    };
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &loop, look);
    QObject::connect(&poll, &QTimer::timeout, &loop, look);
    if (!done()) {
        poll.start(5);
        loop.exec();
    }
    if (done())
        return true;
    ADD_FAILURE() << "waited " << clock.elapsed() << " ms for " << waitingFor;
    return false;
}

bool SyncWithXFromThread(int hops, const std::string& waitingFor)
{
    Marker* marker = currentMarker;
    if (!marker) {
        ADD_FAILURE() << "no X connection to sync with (SyncWithX never ran on the program's thread)";
        return false;
    }
    for (int hop = 0; hop < hops; ++hop) {
        if (!marker->WaitFromThread(marker->Send(), 10000)) {
            ADD_FAILURE() << "waited 10 s for " << waitingFor;
            return false;
        }
    }
    return true;
}

bool SyncWithX(const std::string& waitingFor)
{
    Marker* marker = MarkerForThisProgram();
    if (!marker)
        return RunUntilIdle();
    // What the program has queued to send reaches the server before the marker.
    RunUntilIdle();
    const uint32_t id = marker->Send();
    if (!WaitUntil([&] { return marker->Seen() >= id; }, waitingFor))
        return false;
    return RunUntilIdle();
}

} // namespace testsupport
