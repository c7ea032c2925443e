#pragma once
// What the files of the shell list share: its columns, the text of a path, the name filter's
// match, and the state of its thumbnail workers and of its folder watch.

#include "listwidgets/CIEShellListCtrl.h"
#include "platform/shell/PathText.h"

#include <QIcon>
#include <QImage>
#include <QObject>
#include <QSocketNotifier>
#include <QThreadPool>
#include <QTimer>

#include <array>
#include <atomic>
#include <climits>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace shelllist {

constexpr int kNameColumn = 0;
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

// A path of the folder as text that opens the same file again, whatever its bytes.
inline QString Utf8(const std::string& bytes)
{
    return shell::PathText(bytes);
}

// Whether a name matches one of the filter's patterns (";" or "," between them).
bool MatchesPatterns(const QString& name, const QString& filter);

// What an empty list says when its folder cannot be listed: the path and the system's reason.
QString CannotOpenText(const std::string& path);

// A picture the workers are to make: an image file's thumbnail for a slot.
struct ThumbnailRequest
{
    int slot = -1;
    int systemIndex = -1;
    QString path;
};

} // namespace shelllist

// The thumbnail pictures of a list, by slot, and the queue its workers take image files from.
// Image slots made on demand hold their picture only while it is among the most recently shown:
// past the budget the pictures shown longest ago go back to the placeholder (and are made again,
// from the shared disk cache, when their rows come back into view).
class ShellThumbnails
{
public:
    ShellThumbnails() { receiver = std::make_unique<QObject>(); }

    std::mutex lock;
    std::deque<shelllist::ThumbnailRequest> queue; // guarded by lock
    std::vector<char> queued;                      // by slot, guarded by lock
    // By slot: taken by a worker and not yet back on the interface thread (guarded by lock); such
    // a slot is not asked for again.
    std::vector<char> making;
    // Raised by every pause: workers of an older generation stop and their pictures are dropped.
    std::atomic<int> generation{0};
    QThreadPool pool;
    int running = 0; // workers started and not yet ended (interface thread)
    // Results are posted to this object on the interface thread; deleting it drops those in
    // flight.
    std::unique_ptr<QObject> receiver;
    std::vector<QIcon> icons;
    std::vector<QImage> images;
    std::vector<char> used;
    // No slot below this one is free: a search for a free slot starts here.
    size_t firstFree = 0;
    quint64 slotsLookedAt = 0;
    std::vector<int> iconSlots; // by system index, -1: none yet
    QImage placeholder;
    QIcon placeholderIcon;
    // By slot: 1 while it holds a picture made for an image file; when it was last shown.
    std::vector<char> made;
    std::vector<char> forImage; // an image file's slot (not an icon's)
    std::vector<quint64> shown;
    std::vector<int> madeSlots;
    quint64 clock = 0;
    // The rows painted since the last look at what to make, and whether that look is due.
    int firstShown = INT_MAX;
    int lastShown = -1;
    bool lookDue = false;
    // The rows of the last look, whose requests the queue holds: the first and last row shown and
    // their slots (a sort puts other rows at the same places).
    std::array<int, 4> asked{-1, -1, -1, -1};
};

// The watch of the folder shown: the system tells that something changed, not what, so each
// notice (gathered for 100 ms) rescans the folder off the interface thread, and the difference
// from the last scan gives the changes.
class ShellWatch
{
public:
    ~ShellWatch() { Close(); }
    // Watches the folder by its own bytes; false with errno set when the system refuses.
    bool Open(const std::string& path);
    void Close();
    // Reads every notice waiting: they only tell that something changed.
    void Drain() const;

    bool watching = false;
    int fd = -1; // the inotify instance, -1: none
    std::unique_ptr<QSocketNotifier> notifier;
    std::unique_ptr<QTimer> timer;
    QThreadPool pool;
    std::atomic<int> generation{0};
    std::string folder;
    std::shared_ptr<const FolderSnapshot> last;
    bool scanning = false;
    bool again = false;
    std::unique_ptr<QObject> receiver = std::make_unique<QObject>();
};
