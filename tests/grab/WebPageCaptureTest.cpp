// Web pages from loopback addresses, loaded and tiled off the screen: the picture is the page,
// every 100-px cell at its place with exact seams, wherever the page ends.

#include "grab/WebPageCapture.h"

#include "platform/web/WebPage.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/CellPage.h"
#include "tests/common/LoopbackWebServer.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Pixels of the picture that differ from the page seen from (0, top0); below the page's cells
// (a page shorter than the viewport) the browser shows white.
int Mismatches(const FCObjImage& picture, int top0, int pageHeight)
{
    int wrong = 0;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const QRgb expected = top0 + y < pageHeight ? testsupport::CellColour(x, top0 + y) : qRgb(255, 255, 255);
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
        testsupport::WriteCellPage(folder->filePath("short.html"), 300, 150);
        testsupport::WriteCellPage(folder->filePath("tall.html"), 300, 500);
        testsupport::WriteCellPage(folder->filePath("wide.html"), 750, 200);
        testsupport::WriteCellPage(folder->filePath("both.html"), 750, 500);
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
