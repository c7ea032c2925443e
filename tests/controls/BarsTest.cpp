// The profiles bar over a profiles folder moved by "Folder": only profile files, an empty list
// for a missing folder, and an opened profile reaching the main window's view. The message bar
// against a loopback web server: the page shown, a missing page and an oversized one refused.

#include "controls/CProfilesBar.h"
#include "listwidgets/CIEShellListCtrl.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CView.h"
#include "platform/framework/CWinApp.h"
#include "platform/registry/AppProfile.h"
#include "settings/DataFolder.h"
#include "tests/common/EventSync.h"
#include "tests/common/LoopbackWebServer.h"
#include "tests/common/TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QAbstractItemView>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Stands in for the main window's view and records the path of each WM_OPEN_ITEM. The message
// carries a pointer to a QString in wParam, so the text is copied while the message is handled.
// Other messages go on to CView.
class FakeView : public CView
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_OPEN_ITEM) {
            opened << *reinterpret_cast<const QString*>(wParam);
            return 0;
        }
        return CView::WindowProc(message, wParam, lParam);
    }
    QStringList opened;
};

// A failed ASSERT leaves only this function; the calling test carries on and fails at its later
// checks.
void Touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

QStringList Shown(CProfilesBar& bar)
{
    QStringList names;
    CIEShellListCtrl* list = bar.GetList();
    for (int row = 0; row < list->GetItemCount(); ++row)
        names << list->GetItemText(row, 0);
    // Sorted, so that the expectations do not depend on the order in which the list shows its
    // rows.
    names.sort();
    return names;
}

} // namespace

TEST(ProfilesBar, ShowsOnlyProfilesAndOpensThemInTheActiveView)
{
    const QString folder = testsupport::TempPath("shared profiles");
    QDir().mkpath(folder + "/sub");
    Touch(folder + "/office.qvp");
    Touch(folder + "/web.qvp");
    Touch(folder + "/notes.txt");
    SetDataFolder(folder, IDS_FOLDER_PROFILES_NAME);

    CWinApp app;
    CFrameWnd frame;
    FakeView view;
    // An opened profile travels from the application's main window to the frame's active view, so
    // both links are set before the bar exists.
    frame.SetActiveView(&view);
    app.m_pMainWnd = &frame;

    CProfilesBar bar;
    ASSERT_TRUE(bar.Create("Profiles", nullptr, QRect(0, 0, 240, 320), TRUE, 100, WS_CHILD | WS_VISIBLE));
    // Profiles and the sub-folder, shown as thumbnails.
    EXPECT_EQ(Shown(bar), (QStringList{"office.qvp", "sub", "web.qvp"}));
    CIEShellListCtrl* list = bar.GetList();
    EXPECT_TRUE(list->IsThumbnailMode());

    // A double click on a profile opens it in the active view; one on the folder does not.
    bar.GetClientWidget()->window()->show();
    // The clicks below are aimed at item rectangles, which need a window that is on screen and
    // laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.GetClientWidget()->window()));
    auto* shown = static_cast<QAbstractItemView*>(list->GetActiveView());
    // Looks the row up by its text and clicks the centre of its rectangle, in viewport
    // coordinates. A name that is not listed gets no click at all, which for a profile shows up as
    // a missing path in view.opened.
    auto clickOn = [&](const QString& name) {
        for (int row = 0; row < list->GetItemCount(); ++row) {
            if (list->GetItemText(row, 0) != name)
                continue;
            const QPoint at = shown->visualRect(shown->model()->index(row, 0)).center();
            QTest::mouseClick(shown->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(shown->viewport(), Qt::LeftButton, {}, at);
        }
    };
    // The folder comes first: had its double click sent a path, opened would hold two entries. The
    // list must also still show web.qvp afterwards, or the second call would find nothing to
    // click.
    clickOn("sub");
    clickOn("web.qvp");
    EXPECT_EQ(view.opened, QStringList{QDir::cleanPath(folder + "/web.qvp")});
    // Locals are destroyed in reverse order, so frame goes before app. Clearing the pointer keeps
    // app from holding a destroyed window.
    app.m_pMainWnd = nullptr;
}

TEST(ProfilesBar, AMissingFolderShowsNothing)
{
    SetDataFolder(testsupport::TempPath("gone"), IDS_FOLDER_PROFILES_NAME);
    CProfilesBar bar;
    ASSERT_TRUE(bar.Create("Profiles", nullptr, QRect(0, 0, 240, 320), TRUE, 100, WS_CHILD | WS_VISIBLE));
    // Lets pending events run first, so that rows added late would be seen too.
    testsupport::RunUntilIdle();
    EXPECT_TRUE(Shown(bar).isEmpty());
}

namespace {

using WebServer = testsupport::LoopbackWebServer;

// Loads an address and returns the text the browser ends up with. The old text is cleared first,
// or the wait would end at once on the previous page. Refusals are shown as text as well, so the
// same wait serves for them; after 30 seconds without text the result is empty and the caller's
// contains() fails.
QString PageOf(CMessageBar& bar, const QString& address)
{
    bar.GetBrowser()->clear();
    bar.Navigate(QUrl(address));
    QTest::qWaitFor([&] { return !bar.GetBrowser()->toPlainText().isEmpty(); }, 30000);
    return bar.GetBrowser()->toPlainText();
}

} // namespace

TEST(MessageBar, ShowsThePageAndRefusesMissingAndOversizedOnes)
{
    const QString site = testsupport::TempPath("site");
    // The inner scope closes both files, which writes out their buffered data before the server
    // reads them.
    QDir().mkpath(site);
    {
        QFile page(site + "/news.html");
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html><body><p>Version 9.1 is out</p><a href=\"http://127.0.0.1/x\">more</a>"
                   "</body></html>");
        QFile big(site + "/big.html");
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // 2 * 1024 * 1024 is 2097152 bytes, twice the 1048576 named in the expected refusal.
        big.write(QByteArray(2 * 1024 * 1024, 'a'));
    }
    WebServer server(site);
    ASSERT_NE(server.m_port, 0);
    // Written before Create, because the bar loads this address by itself: the first page is
    // awaited below without a call to Navigate.
    appprofile::WriteProfileString("Settings", "MessageCenterUrl", server.Url("news.html"));

    CMessageBar bar;
    ASSERT_TRUE(bar.Create("Message Center", nullptr, QRect(0, 0, 300, 200), TRUE, 101,
                           WS_CHILD | WS_VISIBLE));
    QTest::qWaitFor([&] { return !bar.GetBrowser()->toPlainText().isEmpty(); }, 30000);
    EXPECT_TRUE(bar.GetBrowser()->toPlainText().contains("Version 9.1 is out"));
    // Each address fails in its own way and must give its own message: an HTTP error status, a
    // body over the limit, a scheme that is not web, and a port on which no server is expected.
    EXPECT_TRUE(PageOf(bar, server.Url("missing.html")).contains("answered 404"));
    EXPECT_TRUE(PageOf(bar, server.Url("big.html")).contains("larger than 1048576 bytes"));
    EXPECT_TRUE(PageOf(bar, "file:///etc/passwd").contains("not a web address"));
    EXPECT_TRUE(PageOf(bar, "http://127.0.0.1:1/").contains("could not be loaded"));
}

TEST(MessageBar, NoAddressShowsNothing)
{
    // No MessageCenterUrl is written here and Navigate is not called, so the test rests on the
    // setting being empty when the bar is created.
    CMessageBar bar;
    ASSERT_TRUE(bar.Create("Message Center", nullptr, QRect(0, 0, 300, 200), TRUE, 101,
                           WS_CHILD | WS_VISIBLE));
    EXPECT_TRUE(bar.GetBrowser()->toPlainText().isEmpty());
}
