/*
 * Captures a scrollable page as one picture by scrolling it a view at a time and pasting each grab
 * at the offset the page really reached. CaptureWebPage opens a WebPageDocument, which loads the
 * address and turns scroll and size requests into small scripts; CaptureHtmlDocument drives any
 * HtmlDocument through the tiles, column by column, and TilePicture collects them. An EscReceiver
 * lives as long as the WebPageDocument, and its flag stops both the loading and the tiling. Esc
 * while tiling still returns the tiles taken so far, whereas a failed load returns null.
 */
#include "grab/WebPageCapture.h"

#include "grab/InputHookLoader.h"
#include "platform/base/Ask.h"
#include "platform/web/WebPage.h"
#include "platform/x11/X11Screen.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kLoadLimitMs = 30000;
constexpr int kScriptLimitMs = 5000;

// Places the tiles into the picture and says once when the page is larger than a picture may be.
class TilePicture
{
public:
    bool Create(int width, int height)
    {
        // Worked out before the sizes are clamped, since afterwards the excess can no longer be
        // seen.
        const bool cut = width > kMaxWebPageWidth || height > kMaxWebPageHeight;
        width = std::min(width, kMaxWebPageWidth);
        height = std::min(height, kMaxWebPageHeight);
        if (!m_image->Create(width, height, 24)) {
            AskMessage(QStringLiteral("A picture of %1 x %2 pixels could not be made.")
                           .arg(width)
                           .arg(height),
                       MB_OK | MB_ICONERROR);
            return false;
        }
        if (cut)
            AskMessage(QStringLiteral("The page is larger than a picture can be; it is cut at %1 x %2 "
                                      "pixels.")
                           .arg(kMaxWebPageWidth)
                           .arg(kMaxWebPageHeight),
                       MB_OK | MB_ICONINFORMATION);
        return true;
    }
    // Whether a tile at that offset would still show in the picture.
    bool Inside(int x, int y) const { return x < m_image->Width() && y < m_image->Height(); }
    void Paste(const QImage& tile, int x, int y)
    {
        FCObjImage part;
        // A failed grab leaves its area as it was, and the capture goes on with the next tile.
        if (!tile.isNull() && part.FromQImage(tile, 24))
            m_image->PasteRegion(part, x, y);
    }
    // Hands the picture over and leaves m_image null, so no other method may be called afterwards.
    CapturedImage Take() { return std::move(m_image); }

private:
    CapturedImage m_image = std::make_unique<FCObjImage>();
};

QImage Tile(HtmlDocument& document, const HtmlDocumentSizes& sizes)
{
    const QImage grabbed = document.GrabTile();
    if (grabbed.isNull())
        return grabbed;
    // The client size leaves out the page's scroll bars, so cropping to it keeps them from showing
    // up in each tile.
    return grabbed.copy(0, 0, sizes.clientWidth, sizes.clientHeight);
}

bool ReadSizes(HtmlDocument& document, HtmlDocumentSizes& sizes)
{
    // Besides catching a failed script, this keeps zero client sizes away from the division in
    // TileCount.
    if (!document.GetSizes(sizes) || sizes.scrollWidth <= 0 || sizes.scrollHeight <= 0
        || sizes.clientWidth <= 0 || sizes.clientHeight <= 0) {
        AskMessage(QStringLiteral("The page gives no size to capture."), MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

// Rows (or columns) of tiles from the start to the end: ceiling((total - start) / tile).
int TileCount(int total, int start, int tile)
{
    // 2500 rows from 0 in tiles of 1000 give 3499 / 1000 = 3. The 64-bit sum cannot overflow for
    // large pages.
    return int((qint64(total) - start + tile - 1) / tile);
}

} // namespace

CapturedImage CaptureHtmlDocument(HtmlDocument& document, bool vertical, bool fromTop,
                                  bool horizontal, bool fromLeft, int delayMs)
{
    HtmlDocumentSizes s;
    if (!ReadSizes(document, s))
        return nullptr;
    if (fromTop)
        document.SetScrollTop(0);
    if (fromLeft)
        document.SetScrollLeft(0);
    // Held to the last column at most, so that at least one remains and the picture's width stays
    // positive; the same goes for the rows below.
    const int left0 = std::clamp(document.GetScrollLeft(), 0, s.scrollWidth - 1);
    const int top0 = std::clamp(document.GetScrollTop(), 0, s.scrollHeight - 1);
    const int rows = vertical ? std::max(1, TileCount(s.scrollHeight, top0, s.clientHeight)) : 1;
    const int columns = horizontal ? std::max(1, TileCount(s.scrollWidth, left0, s.clientWidth)) : 1;

    TilePicture picture;
    // A direction that is not scrolled is one view long; the other runs from the start position to
    // the page's end.
    if (!picture.Create(horizontal ? s.scrollWidth - left0 : s.clientWidth,
                        vertical ? s.scrollHeight - top0 : s.clientHeight))
        return nullptr;
    int xoff = 0;
    bool escaped = false;
    for (int i = 0; i < columns && !escaped && picture.Inside(xoff, 0); ++i) {
        int yoff = 0;
        for (int j = 0; j < rows && picture.Inside(xoff, yoff); ++j) {
            picture.Paste(Tile(document, s), xoff, yoff);
            if (j + 1 == rows)
                break;
            // The position is read back because the browser stops at the page's end. With 2500
            // rows and a view of 1000, the third tile asks for 2000 but gets 1500; pasted there,
            // it overlaps the second by 500 rows and ends exactly at 2500.
            document.SetScrollTop((j + 1) * s.clientHeight + top0);
            const int t = document.GetScrollTop();
            // The wait comes between scrolling and the next grab, giving the page delayMs to draw
            // what came into view.
            if ((escaped = document.PumpCheckEsc(delayMs)))
                break;
            // A page that did not move any further has nothing more below.
            if (t - top0 <= yoff)
                break;
            yoff = t - top0;
        }
        if (escaped || i + 1 == columns)
            break;
        document.SetScrollLeft((i + 1) * s.clientWidth + left0);
        const int l = document.GetScrollLeft();
        // Each column starts again at the first row, and this has to happen before the wait so
        // that the top is drawn when it is grabbed.
        if (vertical)
            document.SetScrollTop(top0);
        // Down a column the waits come after each row; across only, after each column.
        if ((escaped = document.PumpCheckEsc(vertical ? 0 : delayMs)))
            break;
        if (l - left0 <= xoff)
            break;
        xoff = l - left0;
    }
    return picture.Take();
}

// Receives the input monitor's Esc while a page loads and is tiled.
class EscReceiver
{
public:
    EscReceiver()
    {
        // The callback holds this object's address, which is why copying is deleted and the
        // destructor unloads the hook.
        m_hook.Load([this](InputNotice notice) {
            if (notice == InputNotice::Esc) {
                escaped = true;
                if (waiting)
                    waiting->quit();
            }
        });
    }
    ~EscReceiver() { m_hook.Unload(); }
    EscReceiver(const EscReceiver&) = delete;
    EscReceiver& operator=(const EscReceiver&) = delete;

    // Once set it stays set, so an Esc during loading or between two waits is still seen at the
    // next check.
    bool escaped = false;
    // The event loop of the wait under way, null at other times; it lives on the stack of
    // PumpCheckEsc.
    QEventLoop* waiting = nullptr;

private:
    InputHookLoader m_hook;
};

namespace {

// The page's root scroller: pages scroll the document element (or the body in quirks mode),
// whichever the browser names the scrolling element.
const char* const kScroller = "(document.scrollingElement || document.documentElement)";

} // namespace

WebPageDocument::WebPageDocument() : m_esc(std::make_unique<EscReceiver>()) {}
// Defined here because unique_ptr needs the complete EscReceiver to delete it.
WebPageDocument::~WebPageDocument() = default;

std::unique_ptr<WebPageDocument> WebPageDocument::Open(const QString& address, QSize viewport,
                                                       QString& error)
{
    const QUrl url = QUrl::fromUserInput(address);
    error = quorvex::CheckWebAddress(url);
    if (!error.isEmpty())
        return nullptr;
    std::unique_ptr<WebPageDocument> document(new WebPageDocument);
    document->m_page = quorvex::CreateWebPage(&error);
    if (!document->m_page)
        return nullptr;
    EscReceiver& esc = *document->m_esc;
    // The receiver has been listening since the constructor ran, so Esc can end the load before
    // its time limit.
    error = document->m_page->Load(url, viewport, kLoadLimitMs, [&esc] { return esc.escaped; });
    if (error == quorvex::WebPageCancelled())
        error = QStringLiteral("Loading the page was stopped: %1").arg(url.toDisplayString());
    return error.isEmpty() ? std::move(document) : nullptr;
}

bool WebPageDocument::GetSizes(HtmlDocumentSizes& sizes)
{
    const QJsonArray a =
        QJsonDocument::fromJson(
            m_page->RunScript(QStringLiteral("(e => [e.scrollWidth, e.scrollHeight, e.clientWidth, "
                                             "e.clientHeight])(%1)")
                                  .arg(kScroller),
                              kScriptLimitMs))
            .array();
    // A script that failed or ran out of time yields no array of four, and so ends here.
    if (a.size() != 4)
        return false;
    // The upper bound keeps the values within the range of int.
    for (const QJsonValue& v : a)
        if (!v.isDouble() || v.toDouble() < 0 || v.toDouble() > 1e9)
            return false;
    sizes = {a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt()};
    return true;
}

QImage WebPageDocument::GrabTile()
{
    return m_page->Grab();
}

bool WebPageDocument::PumpCheckEsc(int delayMs)
{
    if (!m_esc->escaped) {
        QEventLoop loop;
        m_esc->waiting = &loop;
        // Even a delay of 0 runs the loop once, so a pending Esc can arrive. The timer is tied to
        // the loop and goes with it when Esc ends the wait early.
        QTimer::singleShot(std::max(0, delayMs), &loop, &QEventLoop::quit);
        loop.exec();
        m_esc->waiting = nullptr;
    }
    return m_esc->escaped;
}

void WebPageDocument::Set(const char* name, int value)
{
    // The trailing 0 makes the script's result a plain number whatever the assignment gives.
    m_page->RunScript(QStringLiteral("(%1.%2 = %3, 0)").arg(kScroller, name).arg(value),
                      kScriptLimitMs);
}

int WebPageDocument::Get(const char* name)
{
    // The brackets make the bare number an array, which QJsonDocument can parse. A failed script
    // gives 0, and a fractional position such as 1500.6 is rounded to 1501.
    const QJsonDocument v = QJsonDocument::fromJson(
        "[" + m_page->RunScript(QStringLiteral("%1.%2").arg(kScroller, name), kScriptLimitMs) + "]");
    return int(std::lround(std::clamp(v.array().at(0).toDouble(), 0.0, 1e9)));
}

CapturedImage CaptureWebPage(const QString& address, int delayMs)
{
    const RECT screen = x11::GetPrimaryScreenRect();
    // At least one pixel each way, even if the screen's rectangle comes back empty.
    const QSize viewport(std::max(1, int(screen.right - screen.left)),
                         std::max(1, int(screen.bottom - screen.top)));
    QString error;
    std::unique_ptr<WebPageDocument> document = WebPageDocument::Open(address, viewport, error);
    if (!document) {
        AskMessage(error, MB_OK | MB_ICONERROR);
        return nullptr;
    }
    return CaptureHtmlDocument(*document, true, true, true, true, delayMs);
}
