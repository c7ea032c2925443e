// Every kind of main frame, holding a document, closed each way a user can close it: by the
// window manager (the close button), by its Close command, and by the rule that closes hidden
// editors once no visible frame is left. The closed frame never touches a document that went
// before it (the sanitizer tree runs this under AddressSanitizer), and its placement is in the
// store afterwards.

#include "app/CQuorvexApp.h"
#include "app/Ids.h"
#include "platform/framework/CDocument.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CView.h"
#include "platform/framework/WindowMessages.h"
#include "platform/registry/RegistryDatabase.h"
#include "tests/app/AppFixture.h"
#include "tests/common/TestSupport.h"

#include <QImage>
#include <QWidget>

#include <cstring>

using namespace app_ids;

namespace {

enum class Kind { Capture, PainterEmpty, PainterWithImage, Explorer, RichText };
enum class Way { WindowManager, Command, LastWindow };

struct Case
{
    Kind kind;
    Way way;
};

std::string Name(const testing::TestParamInfo<Case>& info)
{
    static const char* const kinds[] = {"Capture", "PainterEmpty", "PainterWithImage", "Explorer",
                                        "RichText"};
    static const char* const ways[] = {"WindowManager", "Command", "LastWindow"};
    return std::string(kinds[int(info.param.kind)]) + "By" + ways[int(info.param.way)];
}

class FrameClose : public apptest::AppFixture<CQuorvexApp>, public testing::WithParamInterface<Case>
{
protected:
    void SetUp() override { Start({"-s"}); }

    // Opens the frame of the kind with a document in it.
    CFrameWnd* open(Kind kind)
    {
        switch (kind) {
        case Kind::Capture:
            app->RunStartCommand(ID_NEW_PROFILE);
            return app->GetCaptureMainFrame();
        case Kind::PainterEmpty: {
            CFrameWnd* frame = app->GetPainterMainFrame();
            frame->ShowWindow(SW_SHOW);
            return frame;
        }
        case Kind::PainterWithImage: {
            const QString path = testsupport::TempPath("picture.png");
            QImage image(40, 30, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            image.save(path);
            EXPECT_NE(app->OpenImageInPainter(path), nullptr);
            return app->PainterFrame;
        }
        case Kind::Explorer:
            app->ExploreFolder(testsupport::Home());
            return app->ExplorerFrame;
        case Kind::RichText: {
            CDocument* doc = app->WordPadTemplate->OpenDocumentFile({}, TRUE);
            return doc ? doc->GetViews().first()->GetParentFrame() : nullptr;
        }
        }
        return nullptr;
    }

    static QString sectionOf(Kind kind)
    {
        switch (kind) {
        case Kind::Capture: return "Captor Settings";
        case Kind::PainterEmpty:
        case Kind::PainterWithImage: return "Painter Settings";
        case Kind::Explorer: return "Explorer Settings";
        case Kind::RichText: return "WordPad Settings";
        }
        return {};
    }

    bool closed(CFrameWnd* frame)
    {
        return apptest::WaitUntil([&] { return !app->MainFrameList.contains(frame); });
    }
};

TEST_P(FrameClose, ClosesWithoutTouchingWhatWentBeforeAndKeepsItsPlacement)
{
    const Case c = GetParam();
    CFrameWnd* frame = open(c.kind);
    ASSERT_NE(frame, nullptr);
    // At its normal size (a picture opens in a maximised editor).
    frame->ShowWindow(SW_SHOWNORMAL);
    // Larger than any frame's least size (the capture window's ribbon and panes need about 1100 by
    // 760), so the placement is kept as set.
    frame->GetSafeHwnd()->setGeometry(31, 47, 1220, 820);
    ASSERT_TRUE(app->MainFrameList.contains(frame));

    switch (c.way) {
    case Way::WindowManager:
        // What the window manager's close button delivers.
        frame->GetSafeHwnd()->close();
        break;
    case Way::Command:
        frame->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case Way::LastWindow: {
        // The frame is hidden; the user closes the one visible frame, and the hidden editor goes
        // with it.
        CFrameWnd* other = open(c.kind == Kind::Explorer ? Kind::RichText : Kind::Explorer);
        ASSERT_NE(other, nullptr);
        other->ShowWindow(SW_SHOW);
        frame->ShowWindow(SW_HIDE);
        other->GetSafeHwnd()->close();
        break;
    }
    }
    if (c.way == Way::LastWindow && c.kind == Kind::Capture) {
        // A hidden capture frame stays for its hotkeys: the rule leaves it alone.
        EXPECT_FALSE(apptest::WaitUntil([&] { return !app->MainFrameList.contains(frame); }));
        return;
    }
    ASSERT_TRUE(closed(frame));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::sendPostedEvents();

    const auto rect = registry::QueryValue(registry::Root::CurrentUser,
                                           "Software\\Quorvex 9\\Quorvex\\" + sectionOf(c.kind),
                                           "WindowRect");
    ASSERT_TRUE(rect) << "the frame's placement was not stored";
    ASSERT_EQ(rect->bytes.size(), qsizetype(sizeof(RECT)));
    RECT stored{};
    std::memcpy(&stored, rect->bytes.constData(), sizeof(RECT));
    EXPECT_EQ(stored.left, 31);
    EXPECT_EQ(stored.top, 47);
    EXPECT_EQ(stored.right - stored.left, 1220);
    EXPECT_EQ(stored.bottom - stored.top, 820);
}

std::vector<Case> AllCases()
{
    std::vector<Case> cases;
    for (Kind kind : {Kind::Capture, Kind::PainterEmpty, Kind::PainterWithImage, Kind::Explorer,
                      Kind::RichText})
        for (Way way : {Way::WindowManager, Way::Command, Way::LastWindow})
            cases.push_back({kind, way});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryFrame, FrameClose, testing::ValuesIn(AllCases()), Name);

} // namespace
