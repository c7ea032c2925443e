/*
 * Takes stills of the monitors and lists the shown windows by talking to KWin over the session
 * bus. TakeStill makes one capture call per monitor: a thread drains a pipe while the call waits,
 * the reply tells how to read the bytes, and the pieces are painted into one picture. Windows has
 * KWin run a temporary script that calls back with JSON, which becomes a list sorted by stacking
 * order. Both wait in nested event loops, so timers and other handlers of the program can run
 * before they return. Offered and WindowsOffered probe KWin once and keep the answer.
 */
#include "grab/KWinScreen.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryFile>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace screen::kwin {

namespace {

const char* const kService = "org.kde.KWin";
const char* const kScreenShotPath = "/org/kde/KWin/ScreenShot2";
const char* const kScreenShot = "org.kde.KWin.ScreenShot2";
const char* const kScriptingPath = "/Scripting";
const char* const kScripting = "org.kde.kwin.Scripting";

// Waits for the call's reply while the program's events go on; an error reply when the time ran
// out.
QDBusMessage CallAndWait(const QDBusMessage& call, int timeoutMs)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusPendingCallWatcher pending(bus.asyncCall(call, timeoutMs));
    // A call that has already failed, as on a closed connection, needs no loop. Otherwise the
    // reply or the bus timeout finishes the watcher, which ends the loop.
    if (!pending.isFinished()) {
        QEventLoop loop;
        QObject::connect(&pending, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        // User input stays queued, so a click or key cannot start another action in the middle of
        // this one.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return pending.reply();
}

// Everything written into the pipe until its last writer closes it, or nothing when that does not
// happen before the deadline.
QByteArray ReadUntilClosed(int fd, QDeadlineTimer deadline)
{
    QByteArray data;
    char chunk[65536];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        // poll() takes a negative timeout as no limit, so the value is kept at zero or above. It
        // is worked out anew each round: the deadline covers the whole transfer, not each chunk.
        const int left = int(std::max<qint64>(0, deadline.remainingTime()));
        const int ready = ::poll(&p, 1, left);
        if (ready < 0 && errno == EINTR)
            continue;
        // Zero means the time ran out. What has arrived by then is dropped, since part of a
        // picture is of no use to the caller.
        if (ready <= 0)
            return {};
        const ssize_t got = ::read(fd, chunk, sizeof(chunk));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {};
        // A read of zero bytes is the end of the pipe: no open write end is left, here or in KWin.
        if (got == 0)
            return data;
        data.append(chunk, qsizetype(got));
    }
}

// The picture KWin wrote into the pipe, as its answer describes it; null when they disagree.
QImage RawImage(const QByteArray& data, const QVariantMap& answer)
{
    const qint64 width = answer.value(QStringLiteral("width")).toLongLong();
    const qint64 height = answer.value(QStringLiteral("height")).toLongLong();
    const qint64 stride = answer.value(QStringLiteral("stride")).toLongLong();
    const int format = answer.value(QStringLiteral("format")).toInt();
    // The answer comes from another process, so its numbers are checked before they are used to
    // address the buffer. The format number is cast to a QImage format below and must lie in that
    // enum's range.
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767 || stride < width
        || format <= QImage::Format_Invalid || format >= QImage::NImageFormats
        || stride * height > data.size())
        return {};
    const QImage view(reinterpret_cast<const uchar*>(data.constData()), int(width), int(height),
                      qsizetype(stride), QImage::Format(format));
    // The earlier test of stride against width counts only one byte per pixel; this one uses the
    // format's real depth. At 32 bits, 1920 pixels need 61440 bits, so a stride of 7680 bytes
    // passes and 7679 does not. A null view has zero bytes per line and fails here too.
    if (view.bytesPerLine() * 8 < width * view.depth())
        return {};
    return view.convertToFormat(QImage::Format_RGB32);
}

// One capture call with a pipe for KWin's picture.
Still Capture(const QString& method, const QVariantList& leading, int timeoutMs)
{
    Still still;
    int ends[2];
    // Close-on-exec keeps a child process started meanwhile from inheriting the write end, which
    // would hold the pipe open and leave the reader waiting until its deadline.
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        still.reason = QStringLiteral("no pipe: %1").arg(qt_error_string(errno));
        return still;
    }
    const QDeadlineTimer deadline(timeoutMs);
    QByteArray data;
    // A pipe holds far less than a screen picture, so KWin's writing stalls unless someone reads
    // at the same time. The thread alone touches data until join() returns.
    std::thread reader([&] { data = ReadUntilClosed(ends[0], deadline); });
    QDBusMessage reply;
    {
        QVariantMap options;
        options.insert(QStringLiteral("include-cursor"), false);
        // Asks for the monitor's real pixels. On a scaled monitor a picture in logical size would
        // fail TakeStill's size check.
        options.insert(QStringLiteral("native-resolution"), true);
        QDBusMessage call =
            QDBusMessage::createMethodCall(kService, kScreenShotPath, kScreenShot, method);
        QVariantList arguments = leading;
        // QDBusUnixFileDescriptor duplicates the descriptor, so the original can be closed at
        // once, before the call is sent.
        arguments << options << QVariant::fromValue(QDBusUnixFileDescriptor(ends[1]));
        ::close(ends[1]);
        call.setArguments(arguments);
        reply = CallAndWait(call, timeoutMs);
        // The call and its copies of the pipe's end go here: KWin's is then the last writer.
    }
    // The join comes before the read end is closed and before data is looked at. It ends by the
    // deadline even if KWin never closes its end.
    reader.join();
    ::close(ends[0]);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        // Only the ending of the error name is compared. The portal back end uses this flag to
        // tell the user about the desktop entry KWin wants, rather than only logging the reason.
        still.refused = reply.errorName().endsWith(QLatin1String(".NoAuthorized"));
        still.reason = reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
        return still;
    }
    // A reply without arguments gives an empty map, whose zero width makes RawImage return a null
    // picture.
    const QVariantMap answer = qdbus_cast<QVariantMap>(reply.arguments().value(0));
    still.image = RawImage(data, answer);
    if (still.image.isNull())
        still.reason = QStringLiteral("KWin's picture (%1 bytes) does not match its answer")
                           .arg(data.size());
    return still;
}

} // namespace

bool Offered()
{
    // The first answer holds for the life of the process, a negative one included, so a KWin that
    // starts later is not noticed.
    static const bool offered = [] {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected() || !bus.interface()->isServiceRegistered(kService))
            return false;
        QDBusMessage call = QDBusMessage::createMethodCall(
            kService, kScreenShotPath, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"));
        call.setArguments({QString::fromLatin1(kScreenShot), QStringLiteral("Version")});
        // The service name alone does not prove the screenshot interface is there, so its Version
        // property is read. Any normal reply counts; the number is not looked at. This call blocks
        // without running events, for at most five seconds.
        return bus.call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
    }();
    return offered;
}

Still TakeStill(const std::vector<Monitor>& monitors, int timeoutMs)
{
    // Each monitor at its own scale: a picture of the whole workspace would draw them all at one.
    Still still;
    if (monitors.empty()) {
        still.reason = QStringLiteral("no monitors");
        return still;
    }
    // The picture starts at 0,0 and reaches the furthest right and bottom edges. Monitors of
    // 1920x1080 at 0,0 and 1280x1024 at 1920,0 give 3200x1080, with the strip under the second
    // left black.
    int right = 0, bottom = 0;
    for (const Monitor& m : monitors) {
        right = std::max(right, int(m.rect.right));
        bottom = std::max(bottom, int(m.rect.bottom));
    }
    QImage whole(right, bottom, QImage::Format_RGB32);
    whole.fill(Qt::black);
    QPainter painter(&whole);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const Monitor& m : monitors) {
        // One failed monitor fails the whole still; its reason and refused flag go back unchanged.
        Still part = Capture(QStringLiteral("CaptureScreen"), {m.name}, timeoutMs);
        if (part.image.isNull())
            return part;
        // A fractional scale may round the monitor's place a pixel off KWin's own size.
        const QSize size(m.rect.right - m.rect.left, m.rect.bottom - m.rect.top);
        if (std::abs(part.image.width() - size.width()) > 1
            || std::abs(part.image.height() - size.height()) > 1) {
            still.reason = QStringLiteral("KWin's picture of %1 is %2x%3, the monitor %4x%5")
                               .arg(m.name).arg(part.image.width()).arg(part.image.height())
                               .arg(size.width()).arg(size.height());
            return still;
        }
        // Only the area both sizes share is drawn, at its own scale. With a picture 1921 wide for
        // a monitor of 1920, the extra column is left off so it cannot spill onto the neighbour.
        painter.drawImage(QPoint(m.rect.left, m.rect.top), part.image,
                          QRect(QPoint(0, 0), size.boundedTo(part.image.size())));
    }
    // The painter must let go of the picture before it is moved out.
    painter.end();
    still.image = std::move(whole);
    return still;
}

namespace {

// Receives what the script sends back, as a call on the program's own connection.
class ScriptAnswer : public QDBusVirtualObject
{
public:
    QString text;
    bool answered = false;
    std::function<void()> done;

    // Returning false leaves the message unhandled, so the bus answers it with an error. The text
    // is kept as it came; Windows parses it after the waiting is over.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() != QLatin1String("Windows"))
            return false;
        text = message.arguments().value(0).toString();
        answered = true;
        if (message.isReplyRequired())
            connection.send(message.createReply());
        if (done)
            done();
        return true;
    }
    QString introspect(const QString&) const override { return {}; }
};

// Every shown window of the current virtual desktop, with its frame and place in the stack.
const char* const kWindowsScript = R"(
var shown = [];
var list = workspace.clientList();
for (var i = 0; i < list.length; ++i) {
    var w = list[i];
    if (w.minimized || w.desktopWindow || w.dock
        || !(w.onAllDesktops || w.desktop == workspace.currentDesktop))
        continue;
    var g = w.frameGeometry;
    shown.push({x: g.x, y: g.y, width: g.width, height: g.height, title: w.caption,
                pid: w.pid, order: w.stackingOrder});
}
callDBus(%1, %2, "org.quorvex.KWinWindows", "Windows", JSON.stringify(shown));
)";

QString JsString(const QString& text)
{
    // JSON quoting and escaping also suit a script literal. QJsonDocument writes an array here, so
    // its brackets are cut off: ["/a"] becomes "/a" with the quotes kept.
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact))
        .mid(1)
        .chopped(1);
}

} // namespace

bool WindowsOffered()
{
    static const bool offered = [] {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected() || !bus.interface()->isServiceRegistered(kService))
            return false;
        QDBusMessage call =
            QDBusMessage::createMethodCall(kService, kScriptingPath, kScripting, "isScriptLoaded");
        call.setArguments({QStringLiteral("quorvex-none")});
        // The question is only a probe: a reply of true or false equally shows that the scripting
        // interface answers.
        return bus.call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
    }();
    return offered;
}

std::optional<std::vector<DesktopWindow>> Windows(int timeoutMs)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(kService))
        return std::nullopt;
    // The wait runs events, so a second call may begin before the first ends. The number gives
    // each its own object path and script name.
    static std::atomic<int> counter{0};
    const int number = ++counter;
    const QString path = QStringLiteral("/org/quorvex/KWinWindows%1").arg(number);
    const QString plugin = QStringLiteral("quorvex-windows-%1-%2")
                               .arg(QCoreApplication::applicationPid())
                               .arg(number);
    QTemporaryFile script;
    if (!script.open())
        return std::nullopt;
    // Both places are filled in one arg() call, so a percent sign in the first text is not taken
    // for a placeholder. The unique bus name sends the script's call to this very connection.
    script.write(QString::fromLatin1(kWindowsScript)
                     .arg(JsString(bus.baseService()), JsString(path))
                     .toUtf8());
    // KWin opens the file by name, so the text must be out of the buffer before loadScript. The
    // file is removed when script goes out of scope.
    script.flush();
    ScriptAnswer answer;
    // The object is registered before the script is loaded, so that it is there when the script
    // calls.
    if (!bus.registerVirtualObject(path, &answer))
        return std::nullopt;
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(timeoutMs);
    QDBusMessage load =
        QDBusMessage::createMethodCall(kService, kScriptingPath, kScripting, "loadScript");
    load.setArguments({script.fileName(), plugin});
    const QDBusMessage loaded = CallAndWait(load, timeoutMs);
    if (loaded.type() == QDBusMessage::ReplyMessage && loaded.arguments().value(0).toInt() >= 0) {
        // start() runs every script loaded and not yet running.
        CallAndWait(QDBusMessage::createMethodCall(kService, kScriptingPath, kScripting, "start"),
                    timeoutMs);
        QEventLoop loop;
        answer.done = [&loop] { loop.quit(); };
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        // The answer can arrive while the start call is still waiting, and the timer can run out
        // then too. In either case no further event would end this loop.
        if (!answer.answered && timer.isActive())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // Unloading is asked for even when loading failed or no answer came, so no script stays behind
    // under this name.
    QDBusMessage unload =
        QDBusMessage::createMethodCall(kService, kScriptingPath, kScripting, "unloadScript");
    unload.setArguments({plugin});
    CallAndWait(unload, timeoutMs);
    bus.unregisterObject(path);
    if (!answer.answered)
        return std::nullopt;

    struct Placed
    {
        DesktopWindow window;
        int order;
    };
    std::vector<Placed> placed;
    // Text that is not a JSON array gives an empty list, which differs from the nullopt returned
    // when no answer came.
    for (const QJsonValue value : QJsonDocument::fromJson(answer.text.toUtf8()).array()) {
        const QJsonObject w = value.toObject();
        // KWin places frames at fractional points on a scaled output.
        const int x = qRound(w.value("x").toDouble()), y = qRound(w.value("y").toDouble());
        DesktopWindow window;
        window.rect = RECT{x, y, x + qRound(w.value("width").toDouble()),
                           y + qRound(w.value("height").toDouble())};
        window.title = w.value("title").toString();
        window.pid = w.value("pid").toInteger();
        placed.push_back(Placed{window, w.value("order").toInt()});
    }
    // A higher stacking order lies nearer the top: orders 3, 7, 5 come out as 7, 5, 3. Equal ones
    // keep the script's order.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.order > b.order; });
    std::vector<DesktopWindow> windows;
    for (const Placed& p : placed)
        windows.push_back(p.window);
    return windows;
}

} // namespace screen::kwin
