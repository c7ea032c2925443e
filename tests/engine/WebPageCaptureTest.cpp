// Web pages from loopback addresses, loaded and tiled off the screen: the picture is the page,
// every 100-px cell at its place with exact seams, wherever the page ends.

#include "engine/WebPageCapture.h"

#include "platform/web/WebPage.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/LoopbackWebServer.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

QRgb CellColour(int x, int y)
{
    const int col = x / 100, row = y / 100;
    return qRgb((col * 37) % 256, (row * 23) % 256, (col + row) % 2 ? 200 : 40);
}

// A page of w x h pixels in 100-px cells of known colours, with an anchor "middle" at y = 230
// where it is taller.
void WritePage(const QString& path, int w, int h)
{
    QByteArray html = "<!doctype html><html><head><style>html,body{margin:0;padding:0}"
                      "div{position:absolute}</style></head><body>";
    html += QStringLiteral("<div style='left:0;top:0;width:%1px;height:%2px'></div>").arg(w).arg(h).toUtf8();
    for (int y = 0; y < h; y += 100)
        for (int x = 0; x < w; x += 100) {
            const QRgb c = CellColour(x, y);
            html += QStringLiteral("<div style='left:%1px;top:%2px;width:%3px;height:%4px;"
                                   "background:rgb(%5,%6,%7)'></div>")
                        .arg(x)
                        .arg(y)
                        .arg(std::min(100, w - x))
                        .arg(std::min(100, h - y))
                        .arg(qRed(c))
                        .arg(qGreen(c))
                        .arg(qBlue(c))
                        .toUtf8();
        }
    if (h > 231)
        html += "<div id='middle' style='left:0;top:230px;width:1px;height:1px'></div>";
    html += "</body></html>";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(html);
}

// Pixels of the picture that differ from the page seen from (0, top0); below the page's cells
// (a page shorter than the viewport) the browser shows white.
int Mismatches(const FCObjImage& picture, int top0, int pageHeight)
{
    int wrong = 0;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const QRgb expected = top0 + y < pageHeight ? CellColour(x, top0 + y) : qRgb(255, 255, 255);
            if ((picture.GetPixelData(x, y) & 0xFFFFFF) != (expected & 0xFFFFFF))
                ++wrong;
        }
    return wrong;
}

class WebPageCapture : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        WritePage(folder->filePath("short.html"), 300, 150);
        WritePage(folder->filePath("tall.html"), 300, 500);
        WritePage(folder->filePath("wide.html"), 750, 200);
        WritePage(folder->filePath("both.html"), 750, 500);
        server = new testsupport::LoopbackWebServer(folder->path());
    }
    static void TearDownTestSuite()
    {
        delete server;
        delete folder;
    }
    static QTemporaryDir* folder;
    static testsupport::LoopbackWebServer* server;
};
QTemporaryDir* WebPageCapture::folder = nullptr;
testsupport::LoopbackWebServer* WebPageCapture::server = nullptr;

} // namespace

TEST_F(WebPageCapture, TilesLandWhereThePageScrolled)
{
    ASSERT_GT(server->m_port, 0);
    struct Case
    {
        const char* what;
        const char* page;
        bool vertical, fromTop, horizontal, fromLeft;
        int width, height, top0, pageHeight;
    } cases[] = {
        {"shorter than the viewport", "short.html", true, true, true, true, 300, 200, 0, 150},
        {"2.5 heights", "tall.html", true, true, false, false, 300, 500, 0, 500},
        {"wide only", "wide.html", false, true, true, true, 750, 200, 0, 200},
        {"both directions", "both.html", true, true, true, true, 750, 500, 0, 500},
        {"at #middle, not from the top", "tall.html#middle", true, false, false, false, 300, 270, 230, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::AnswerPrompts prompts;
        QString error;
        auto page = WebPageDocument::Open(server->Url(c.page), QSize(300, 200), error);
        ASSERT_NE(page, nullptr) << error.toStdString();
        const CapturedImage picture =
            CaptureHtmlDocument(*page, c.vertical, c.fromTop, c.horizontal, c.fromLeft, 0);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->Width(), c.width);
        EXPECT_EQ(picture->Height(), c.height);
        EXPECT_EQ(Mismatches(*picture, c.top0, c.pageHeight), 0);
        EXPECT_TRUE(prompts.asked.empty());
        if (&c == &cases[3])
            picture->ToQImage().save(testsupport::ArtifactPath("web-page-both-directions.png"));
    }
}

// Addresses a page may not load are refused before anything is loaded.
TEST_F(WebPageCapture, RefusedAddressesLoadNothing)
{
    struct Case
    {
        const char* address;
        const char* said;
    };
    std::vector<Case> cases = {
        {"ftp://127.0.0.1/page.html", "Only http, https and file"},
        {"javascript:alert(1)", "Only http, https and file"},
    };
    // Run as root, only this machine's pages.
    if (geteuid() == 0)
        cases.push_back({"http://192.0.2.1/page.html", "Run as root"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        QString error;
        EXPECT_EQ(WebPageDocument::Open(c.address, QSize(300, 200), error), nullptr);
        EXPECT_TRUE(error.startsWith(c.said)) << error.toStdString();
    }
}
