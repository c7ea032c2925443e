#pragma once
// Watches the requests other clients make of this program's clipboard, on the connection Qt
// reads (the program's own windows own the clipboard there). User-interface thread only.

#include <memory>

namespace x11 {

// While it lives, notes whether another client asked for the clipboard's contents (not merely
// for the list of formats it offers).
class ClipboardFetchWatch
{
public:
    ClipboardFetchWatch();
    ~ClipboardFetchWatch();
    ClipboardFetchWatch(const ClipboardFetchWatch&) = delete;
    ClipboardFetchWatch& operator=(const ClipboardFetchWatch&) = delete;

    bool Fetched() const;

private:
    struct Filter;
    std::unique_ptr<Filter> m_filter;
};

} // namespace x11
