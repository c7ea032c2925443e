// The web page capture's tiling on a page of known cells: every tile lands where the page says it
// scrolled to, so the picture is the page, pixel for pixel, whatever the page's size.

#include "grab/WebPageCapture.h"

#include "tests/common/AnswerPrompts.h"
#include "tests/common/CellPage.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using testsupport::CellColour;

// A page that scrolls like a browser's: positions are clamped to what the page can show.
class FakePage : public HtmlDocument
{
public:
    FakePage(int sw, int sh, int cw, int ch) : s{sw, sh, cw, ch} {}

    bool GetSizes(HtmlDocumentSizes& sizes) override
    {
        sizes = s;
        return true;
    }
    void SetScrollTop(int v) override { top = std::clamp(v, 0, std::max(0, s.scrollHeight - s.clientHeight)); }
    int GetScrollTop() override { return top; }
    void SetScrollLeft(int v) override { left = std::clamp(v, 0, std::max(0, s.scrollWidth - s.clientWidth)); }
    int GetScrollLeft() override { return left; }
    QImage GrabTile() override
    {
        ++tiles;
        QImage tile(s.clientWidth, s.clientHeight, QImage::Format_RGB32);
        for (int y = 0; y < s.clientHeight; ++y)
            for (int x = 0; x < s.clientWidth; ++x)
                tile.setPixel(x, y, CellColour(left + x, top + y));
        return tile;
    }
    bool PumpCheckEsc(int) override { return escAfterTiles > 0 && tiles >= escAfterTiles; }

    HtmlDocumentSizes s;
    int top = 0, left = 0, tiles = 0, escAfterTiles = 0;
};

// Pixels of the picture that differ from the page seen from (left0, top0), within w x h.
int Mismatches(const FCObjImage& picture, int left0, int top0, int w, int h)
{
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((picture.GetPixelData(x, y) & 0xFFFFFF) != (CellColour(left0 + x, top0 + y) & 0xFFFFFF))
                ++wrong;
    return wrong;
}

} // namespace

TEST(WebPageTiling, ThePictureIsThePageFromWhereTheCaptureStarts)
{
    struct Case
    {
        const char* what;
        int sw, sh, cw, ch;
        bool vertical, fromTop, horizontal, fromLeft;
        int startTop, startLeft;
        int width, height, tiles, top0, left0;
    } cases[] = {
        // A page shorter than its viewport scrolls nowhere: a browser makes it the viewport's height.
        {"shorter than the viewport", 300, 200, 300, 200, true, true, true, true, 0, 0, 300, 200, 1, 0, 0},
        // 2.5 heights: the third tile sits at the last position the page reached, 250 px down.
        {"2.5 heights", 300, 500, 300, 200, true, true, false, false, 0, 0, 300, 500, 3, 0, 0},
        {"wide only", 750, 200, 300, 200, false, false, true, true, 0, 0, 750, 200, 3, 0, 0},
        // 3 columns of 3 rows.
        {"both directions", 750, 500, 300, 200, true, true, true, true, 120, 90, 750, 500, 9, 0, 0},
        // From the middle down, without going to the top first: 500 - 230 = 270, 2 tiles.
        {"from the middle", 300, 500, 300, 200, true, false, false, false, 230, 0, 300, 270, 2, 230, 0},
        {"visible part only", 750, 500, 300, 200, false, true, false, true, 130, 40, 300, 200, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::AnswerPrompts prompts;
        FakePage page(c.sw, c.sh, c.cw, c.ch);
        page.SetScrollTop(c.startTop);
        page.SetScrollLeft(c.startLeft);
        const CapturedImage picture = CaptureHtmlDocument(page, c.vertical, c.fromTop, c.horizontal,
                                                          c.fromLeft, 0);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->Width(), c.width);
        EXPECT_EQ(picture->Height(), c.height);
        EXPECT_EQ(page.tiles, c.tiles);
        EXPECT_EQ(Mismatches(*picture, c.left0, c.top0, c.width, c.height), 0);
        EXPECT_TRUE(prompts.asked.empty());
    }
}

// Esc after the second tile: the two tiles stay, the rest of the picture is as it was made.
TEST(WebPageTiling, EscKeepsTheTilesTakenSoFar)
{
    testsupport::AnswerPrompts prompts;
    FakePage page(300, 1000, 300, 200);
    page.escAfterTiles = 2;
    const CapturedImage picture = CaptureHtmlDocument(page, true, true, false, false, 0);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(page.tiles, 2);
    EXPECT_EQ(picture->Height(), 1000);
    EXPECT_EQ(Mismatches(*picture, 0, 0, 300, 400), 0);
    EXPECT_EQ(picture->GetPixelData(150, 450) & 0xFFFFFF, 0u);
    EXPECT_TRUE(prompts.asked.empty());
}

// A page of a million pixels is cut at the largest picture, said once; no more tiles are taken
// than fill it.
TEST(WebPageTiling, AHugePageIsCutAtTheLargestPicture)
{
    testsupport::AnswerPrompts prompts;
    FakePage page(64, 1000000, 64, 500);
    const CapturedImage picture = CaptureHtmlDocument(page, true, true, true, true, 0);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 64);
    EXPECT_EQ(picture->Height(), kMaxWebPageHeight);
    EXPECT_EQ(page.tiles, (kMaxWebPageHeight + 499) / 500);
    EXPECT_EQ(Mismatches(*picture, 0, 0, 64, kMaxWebPageHeight), 0);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.contains("cut at 16384 x 32768")) << prompts.asked[0].text.toStdString();
}

// A page that gives a size of 0 (or none) gives no picture, and says so.
TEST(WebPageTiling, NoSizeGivesNoPicture)
{
    for (const HtmlDocumentSizes& s : {HtmlDocumentSizes{300, 500, 0, 200}, HtmlDocumentSizes{0, 0, 300, 200}}) {
        testsupport::AnswerPrompts prompts;
        FakePage page(s.scrollWidth, s.scrollHeight, s.clientWidth, s.clientHeight);
        EXPECT_EQ(CaptureHtmlDocument(page, true, true, true, true, 0), nullptr);
        EXPECT_EQ(page.tiles, 0);
        EXPECT_EQ(prompts.asked.size(), 1u);
    }
}
