#pragma once
// Web page capture: a page is captured through its document rather than by measuring pixels. The
// page is asked for its sizes, scrolled by setting its scroll position, and grabbed one viewport
// after another; each tile is placed at the scroll offset the page reports back, so the last tile
// of a row or column overlaps the one before instead of leaving a gap or repeating a band.
// User-interface thread only; the program's events run between tiles.

#include "grab/CaptureScreen.h"

#include <QImage>
#include <QSize>
#include <QString>

// The largest picture a page gives; a larger page is cut at these sizes (one message says so).
constexpr int kMaxWebPageWidth = 16384;
constexpr int kMaxWebPageHeight = 32768;

struct HtmlDocumentSizes
{
    int scrollWidth = 0;
    int scrollHeight = 0;
    int clientWidth = 0;
    int clientHeight = 0;
};

// What the capture asks of a page: its sizes, its scroll position (written, then read back for
// where it really went), a tile, and a wait between tiles.
class HtmlDocument
{
public:
    virtual ~HtmlDocument() = default;
    // False when the sizes cannot be read.
    virtual bool GetSizes(HtmlDocumentSizes& sizes) = 0;
    virtual void SetScrollTop(int top) = 0;
    virtual int GetScrollTop() = 0;
    virtual void SetScrollLeft(int left) = 0;
    virtual int GetScrollLeft() = 0;
    // The viewport as it shows now, from its top-left, clientWidth by clientHeight; null when
    // nothing could be grabbed.
    virtual QImage GrabTile() = 0;
    // Runs the program's events for the delay; true once Esc has been pressed.
    virtual bool PumpCheckEsc(int delayMs) = 0;
};

// The document's picture from its current scroll position (or from the top, the left), in the
// directions asked; with neither, the visible part. Esc keeps the tiles taken so far. Null, with
// a message, when the sizes cannot be read or one is 0, or the picture cannot be made.
CapturedImage CaptureHtmlDocument(HtmlDocument& document, bool vertical, bool fromTop,
                                  bool horizontal, bool fromLeft, int delayMs);

class EscReceiver;
namespace quorvex {
class WebPage;
}

// A page loaded off the screen as a document to capture; Esc (anywhere) while it lives stops
// its loading and its tiling.
class WebPageDocument : public HtmlDocument
{
public:
    // The address loaded with a viewport of that size; null with the reason (an address that may
    // not be loaded, a failed load, 30 s passed, Esc) when it did not load.
    static std::unique_ptr<WebPageDocument> Open(const QString& address, QSize viewport,
                                                 QString& error);
    ~WebPageDocument() override;

    bool GetSizes(HtmlDocumentSizes& sizes) override;
    void SetScrollTop(int top) override { Set("scrollTop", top); }
    int GetScrollTop() override { return Get("scrollTop"); }
    void SetScrollLeft(int left) override { Set("scrollLeft", left); }
    int GetScrollLeft() override { return Get("scrollLeft"); }
    QImage GrabTile() override;
    bool PumpCheckEsc(int delayMs) override;

private:
    WebPageDocument();
    void Set(const char* name, int value);
    int Get(const char* name);

    std::unique_ptr<EscReceiver> m_esc;
    std::unique_ptr<quorvex::WebPage> m_page;
};

// The URL input's page: the address loaded off the screen with a viewport of the primary
// monitor's size, captured in both directions from the top-left. Loading ends after 30 s, or at
// Esc; null then with a message, and null with a message for an address that may not be loaded.
CapturedImage CaptureWebPage(const QString& address, int delayMs);
