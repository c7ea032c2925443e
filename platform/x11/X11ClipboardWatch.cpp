/*
 * Installs a native event filter on the application and sets a flag when a client requests the
 * clipboard selection in a format other than TARGETS. The constructor adds the filter, the
 * destructor removes it, and Fetched reads the flag, which stays set once raised.
 */
#include "platform/x11/X11ClipboardWatch.h"

#include "platform/x11/X11Display.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>

#include <xcb/xcb.h>

namespace x11 {

struct ClipboardFetchWatch::Filter : QAbstractNativeEventFilter
{
    Filter() : clipboard(GetAtom("CLIPBOARD")), targets(GetAtom("TARGETS")) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks events sent with SendEvent; masking it off lets both kinds match.
        if ((event->response_type & 0x7F) != XCB_SELECTION_REQUEST)
            return false;
        const auto* request = static_cast<const xcb_selection_request_event_t*>(message);
        if (request->selection == clipboard && request->target != targets)
            fetched = true;
        // False lets Qt go on to handle the request.
        return false;
    }

    AtomId clipboard;
    AtomId targets;
    bool fetched = false;
};

ClipboardFetchWatch::ClipboardFetchWatch() : m_filter(std::make_unique<Filter>())
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installNativeEventFilter(m_filter.get());
}

ClipboardFetchWatch::~ClipboardFetchWatch()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeNativeEventFilter(m_filter.get());
}

bool ClipboardFetchWatch::Fetched() const
{
    return m_filter->fetched;
}

} // namespace x11
