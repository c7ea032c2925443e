// The explorer's web view on pages served from this machine: element texts, inputs, images and
// drop-down lists read and changed through the page, nothing before a page has loaded; the owner
// told each address; "app:" links reach the program from this machine's pages only, the page
// staying and nothing left loading; addresses that may not load show why.

#include "listwidgets/CHtmlCtrl.h"
#include "listwidgets/Ids.h"
#include "tests/common/LoopbackWebServer.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using namespace explorerui;

bool WaitUntil(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 15000);
}

// The owner: keeps the addresses it is told.
class Owner : public CWnd
{
public:
    Owner() { Attach(new QWidget); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_WEB_ADDRESS) {
            told << *reinterpret_cast<const QString*>(wParam);
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    QStringList told;
};

class AppLinks : public CHtmlCtrl
{
public:
    void OnAppLink(const QString& command) override { commands << command; }
    void OnImageElement(const HtmlElement& e) override { images << e.id + "=" + e.source; }
    void OnObjectElement(const HtmlElement& e) override { objects << e.id; }
    void OnOtherElement(const HtmlElement& e) override { others << e.tag; }
    QStringList commands, images, objects, others;
};

struct Site
{
    Site() : folder(testsupport::TempPath("site"))
    {
        QDir().mkpath(folder);
        Write("a.html", "<html><body><p id=greet>Hello <b>there</b></p>"
                        "<input id=name value='first'><input type=checkbox name=tick>"
                        "<img id=pic src='none.png'><object id=obj data='x.bin'></object>"
                        "<select id=pick><option value=r>Red</option><option value=g>Green</option></select>"
                        "<select id=empty></select>"
                        "<a id=go href='APP:cmd'>run</a><a id=next href='b.html'>next</a></body></html>");
        Write("b.html", "<html><body><p id=greet>Second</p></body></html>");
    }
    void Write(const QString& name, const QByteArray& text)
    {
        QFile file(folder + "/" + name);
        file.open(QIODevice::WriteOnly);
        file.write(text);
    }
    QString folder;
};

struct View
{
    Owner owner;
    AppLinks html;
    View()
    {
        html.Create(owner.GetSafeHwnd(), &owner, IDC_HTML_CTRL);
        html.SetOwner(&owner);
        owner.GetSafeHwnd()->resize(600, 400);
        owner.GetSafeHwnd()->show();
        html.GetSafeHwnd()->resize(600, 400);
    }
    // A click of the mouse on the element, as a user makes it.
    void Click(const QString& id)
    {
        QByteArray centre;
        html.ExecScript(QString("(function(){ const r = document.getElementById('%1').getBoundingClientRect(); "
                                "return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)]; })()")
                            .arg(id),
                        {}, &centre);
        const QStringList xy = QString::fromUtf8(centre).remove('[').remove(']').split(',');
        ASSERT_EQ(xy.size(), 2) << centre.toStdString();
        const QPoint at(xy[0].toInt(), xy[1].toInt());
        QWidget* widget = html.GetSafeHwnd();
        QWidget* target = widget->childAt(at);
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(widget, at));
    }
    bool Open(const QString& address)
    {
        QString text = address;
        const qsizetype told = owner.told.size();
        html.SendMessage(WM_OPEN_ID_LIST, WPARAM(&text), 0);
        // Told at the start and at the end.
        return WaitUntil([&] { return owner.told.size() >= told + 2 && html.HasDocument() && !html.IsBusy(); });
    }
};

} // namespace

TEST(HtmlCtrlX11, ElementsAreReadAndChangedOnAPageAndTheOwnerToldEachAddress)
{
    View v;
    ASSERT_TRUE(v.html.IsBrowserAvailable());
    // Nothing before a page has loaded.
    EXPECT_EQ(v.html.GetInnerText("greet"), "");
    EXPECT_FALSE(v.html.SetInnerText("greet", "x"));
    EXPECT_FALSE(v.html.ExecScript("1 + 1"));

    Site site;
    testsupport::LoopbackWebServer server(site.folder);
    ASSERT_GT(server.m_port, 0);
    const QString a = server.Url("a.html");
    ASSERT_TRUE(v.Open(a));
    // Told at the start and at the end of the navigation.
    EXPECT_EQ(v.owner.told, QStringList({a, a}));
    EXPECT_EQ(v.html.GetLocationURL(), a);

    EXPECT_EQ(v.html.GetInnerText("greet"), "Hello there");
    EXPECT_EQ(v.html.GetInnerHtml("greet"), "Hello <b>there</b>");
    EXPECT_EQ(v.html.GetInputValue("name"), "first");
    // A text with quotes and a line break goes in as it is: the script cannot be broken out of.
    const QString odd = "it's \"quoted\" </script>'); alert(1); ('";
    EXPECT_TRUE(v.html.SetInputValue("name", odd));
    EXPECT_EQ(v.html.GetInputValue("name"), odd);
    // Found by name too; a checkbox is an input element.
    EXPECT_TRUE(v.html.SetInputValue("tick", "on"));
    // Wrong kinds and missing elements change nothing.
    EXPECT_FALSE(v.html.SetImageSource("greet", "x.png"));
    EXPECT_FALSE(v.html.SetInputValue("pick", "x"));
    EXPECT_FALSE(v.html.SetInnerText("missing", "x"));
    EXPECT_EQ(v.html.GetInnerText("missing"), "");
    EXPECT_TRUE(v.html.SetImageSource("pic", "other.png"));
    EXPECT_TRUE(v.html.SetInnerHtml("greet", "<i>new</i> text"));
    EXPECT_EQ(v.html.GetInnerText("greet"), "new text");

    QString text = "kept", value = "kept";
    EXPECT_FALSE(v.html.GetSelectedOption("empty", text, value));
    EXPECT_EQ(text + value, "keptkept");
    EXPECT_TRUE(v.html.GetSelectedOption("pick", text, value));
    EXPECT_EQ(text + "/" + value, "Red/r");
    EXPECT_TRUE(v.html.SelectOptionByText("pick", "gREEN"));
    EXPECT_FALSE(v.html.SelectOptionByText("pick", "Blue"));
    EXPECT_TRUE(v.html.GetSelectedOption("pick", text, value));
    EXPECT_EQ(text + "/" + value, "Green/g");
    EXPECT_TRUE(v.html.AddOption("empty", "Only", "o", true));
    EXPECT_TRUE(v.html.GetSelectedOption("empty", text, value));
    EXPECT_EQ(text + "/" + value, "Only/o");
    EXPECT_TRUE(v.html.AddOption("pick", "Blue", {}, false));
    EXPECT_TRUE(v.html.GetSelectedOption("pick", text, value));
    EXPECT_EQ(text, "Green");

    QByteArray result;
    EXPECT_TRUE(v.html.ExecScript("var n = 20; n + 22", "JScript", &result));
    EXPECT_EQ(result, "42");
    v.html.VisitElements();
    EXPECT_EQ(v.html.images, QStringList({"pic=other.png"}));
    EXPECT_EQ(v.html.objects, QStringList({"obj"}));
    EXPECT_TRUE(v.html.others.contains("SELECT"));

    // Back and forward follow the page's history, through the commands.
    EXPECT_FALSE(v.html.CanGoBack());
    ASSERT_TRUE(v.Open(server.Url("b.html")));
    EXPECT_TRUE(WaitUntil([&] { return v.html.CanGoBack(); }));
    v.html.SendMessage(WM_COMMAND, ID_WEB_BACK, 0);
    EXPECT_TRUE(WaitUntil([&] { return v.html.GetLocationURL() == a && !v.html.IsBusy(); }));
    EXPECT_TRUE(WaitUntil([&] { return v.html.CanGoForward(); }));
    v.owner.GetSafeHwnd()->grab().save(testsupport::ArtifactPath("html-ctrl-page.png"));
}

TEST(HtmlCtrlX11, AnAppLinkRunsTheCommandFromThisMachinesPagesOnly)
{
    View v;
    Site site;
    testsupport::LoopbackWebServer server(site.folder);
    ASSERT_GT(server.m_port, 0);
    const QString a = server.Url("a.html");
    ASSERT_TRUE(v.Open(a));
    v.owner.told.clear();

    // "APP:cmd", in capitals: the command arrives, the page stays, nothing is left loading and the
    // page's elements still answer.
    v.Click("go");
    ASSERT_TRUE(WaitUntil([&] { return !v.html.commands.isEmpty(); }));
    EXPECT_EQ(v.html.commands, QStringList{"cmd"});
    EXPECT_EQ(v.owner.told, QStringList{"app:cmd"});
    EXPECT_FALSE(v.html.IsBusy());
    EXPECT_EQ(v.html.GetLocationURL(), a);
    EXPECT_EQ(v.html.GetInnerText("greet"), "Hello there");

    // Addresses that may not load show a page saying why; its links run no command.
    const auto pageText = [&] {
        QByteArray text;
        v.html.ExecScript("document.body ? document.body.innerText : ''", {}, &text);
        return QString::fromUtf8(text);
    };
    ASSERT_TRUE(v.Open("ftp://127.0.0.1/file"));
    EXPECT_TRUE(pageText().contains("Only http, https and file addresses are shown")) << pageText().toStdString();
    if (geteuid() == 0) {
        ASSERT_TRUE(v.Open("http://example.com/"));
        EXPECT_TRUE(pageText().contains("only pages of this computer are shown")) << pageText().toStdString();
    }
    v.owner.GetSafeHwnd()->grab().save(testsupport::ArtifactPath("html-ctrl-refused.png"));
    v.html.ExecScript("document.body.insertAdjacentHTML('beforeend', "
                      "\"<a id=evil href='app:evil' style='font-size:40px'>evil</a>\")");
    v.Click("evil");
    // The owner is told of the link's address in the same step that decides on its command.
    ASSERT_TRUE(WaitUntil([&] { return v.owner.told.contains("app:evil"); })) << "the click on the link";
    EXPECT_EQ(v.html.commands, QStringList{"cmd"});
}
