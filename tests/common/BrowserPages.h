#pragma once
// Web pages for the scrolling capture's browser test and benchmark, and chromium to show them:
// rows of colour and text, a blank stretch, a see-through footer with a floating button, a
// button floating at the view's mid-height, a blank stretch of two views, a header that keeps
// moving. Each page titles itself "<name> ready WxH" once drawn, with the size
// of its view (without the scroll bar), so that a test finds its window and knows its view.

#include "platform/x11/X11Window.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <utility>

namespace testsupport {

// The floating button's colour: exact in its middle, found nowhere else on the pages.
constexpr unsigned kFloatingButton = 0xFF6600;

// Rows 50 px tall, each its own colour with a line of text set in by its number, from `top`
// to `bottom` of the page.
inline QString Rows(int top, int bottom)
{
    QString html;
    for (int y = top; y < bottom; y += 50) {
        const int i = y / 50;
        html +=
            QStringLiteral("<div class=r style=\"top:%1px;background:hsl(%2,60%,80%)\">"
                           "<span style=\"margin-left:%3px\">Line %4 of the page</span></div>\n")
                .arg(y)
                .arg((i * 47) % 360)
                .arg((i * 37) % 400)
                .arg(i);
    }
    return html;
}

// A page `height` px tall. Once drawn it titles itself "<name> ready WxH" with the size of its
// view (without the scroll bar); opened with "?end" it first scrolls to its end.
inline QString Page(const QString& name, int height, const QString& style, const QString& body)
{
    return QStringLiteral(
               "<!doctype html><html><head><meta charset=utf-8><title>%1</title><style>"
               "html,body{margin:0;background:#fff}body{font:16px sans-serif}"
               ".c{position:relative;overflow:hidden}.r{position:absolute;left:0;width:100%;height:"
               "50px}%3"
               "</style></head><body>%4<script>"
               "onload=()=>{if(location.search=='?end')scrollTo(0,%2);"
               "requestAnimationFrame(()=>requestAnimationFrame(()=>{const e=document."
               "documentElement;document.title='%1 ready '+e.clientWidth+'x'+e.clientHeight}))}"
               "</script></body></html>")
        .arg(name)
        .arg(height)
        .arg(style, body);
}

struct BrowserPage
{
    const char* name;
    int height;
    bool startAtEnd; // scrolled to its end when opened: the capture scrolls to the top first
    bool floatingButton;
    // Shown in an ordinary browser window (tabs and an address bar above the page) instead of
    // an application window; its picture is that of the page named.
    const char* inTabsOf = nullptr;
    // The browser window's height, when not the test's own.
    int windowHeight = 0;
};

// 6,000 px with a blank stretch of 1,500 px in the middle; a see-through footer and a round
// button floating above the content; a header that stays at the top, with a spinner and a
// colour that keep changing; the blank stretch again under the browser's tabs and address bar.
// A button floating 260 px above the view's bottom: about the middle of a view 600 px tall (and,
// as for any fixed thing, that far above the end of the page in the browser's own picture of it).
// A blank stretch of 2,000 px in a window 1,000 px tall: two views of nothing but white.
inline const BrowserPage kPages[] = {
    {"blank-stretch", 6000, false, false},
    {"footer-and-button", 3000, false, true},
    {"animated-header", 3000, true, false},
    {"blank-stretch-in-tabs", 6000, false, false, "blank-stretch"},
    {"mid-height-button", 3000, false, true},
    {"blank-two-views", 6000, false, false, nullptr, 1000},
};

// Writes the pages as <name>.html into the folder; false when one could not be written.
inline bool WritePages(const QString& folder)
{
    const auto write = [&](const QString& name, const QString& html) {
        QFile f(folder + "/" + name + ".html");
        return f.open(QIODevice::WriteOnly) && f.write(html.toUtf8()) > 0;
    };
    const QString blankStretch =
        "<div class=c style=\"height:6000px\">" + Rows(0, 2250) + Rows(3750, 6000) + "</div>";
    return write("blank-stretch", Page("blank-stretch", 6000, "", blankStretch)) &&
           write("blank-stretch-in-tabs", Page("blank-stretch-in-tabs", 6000, "", blankStretch)) &&
           write("footer-and-button",
                 Page("footer-and-button", 3000,
                      "footer{position:fixed;left:0;right:0;bottom:0;height:48px;color:#fff;"
                      "background:rgba(20,40,120,0.55);line-height:48px;text-align:center}"
                      "button{position:fixed;right:24px;bottom:72px;width:56px;height:56px;"
                      "border:0;border-radius:50%;background:#ff6600}",
                      "<div class=c style=\"height:3000px\">" + Rows(0, 3000) +
                          "</div><footer>Always here</footer><button></button>")) &&
           write("mid-height-button",
                 Page("mid-height-button", 3000,
                      "button{position:fixed;right:24px;bottom:260px;width:56px;height:56px;"
                      "border:0;border-radius:50%;background:#ff6600}",
                      "<div class=c style=\"height:3000px\">" + Rows(0, 3000) + "</div><button></button>")) &&
           write("blank-two-views",
                 Page("blank-two-views", 6000, "",
                      "<div class=c style=\"height:6000px\">" + Rows(0, 2000) + Rows(4000, 6000) + "</div>")) &&
           write(
               "animated-header",
               Page("animated-header", 3000,
                    "header{position:sticky;top:0;height:64px;z-index:1;background:#234;color:#fff;"
                    "display:flex;align-items:center;gap:16px;padding-left:16px}"
                    ".s{width:28px;height:28px;border:4px solid #567;border-top-color:#fc3;"
                    "border-radius:50%;animation:spin .8s linear infinite}"
                    ".b{width:120px;height:12px;animation:glow 1.3s linear infinite alternate}"
                    "@keyframes spin{to{transform:rotate(360deg)}}"
                    "@keyframes glow{from{background:#3a8fd0}to{background:#4a9fe0}}",
                    "<header><div class=s></div><div class=b></div>Loading news</header>"
                    "<div class=c style=\"height:2936px\">" +
                        Rows(0, 2936) + "</div>"));
}

// The managed window whose title starts so, and its title, once shown.
inline std::pair<x11::WindowId, QString> WaitForTitle(const QString& start, int ms)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms) {
        for (x11::WindowId w : x11::GetStackingOrder()) {
            const QString title = x11::GetWindowText(w);
            if (title.startsWith(start) && x11::IsWindowVisible(w))
                return {w, title};
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return {0, QString()};
}

// chromium with a profile of its own and its other files in the test's folder.
// Test machines may not give the browser the user namespaces its sandbox needs.
inline void SetUpBrowser(QProcess& p, const QString& folder, const QString& profile,
                         const QStringList& arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", folder + "/config");
    env.insert("XDG_CACHE_HOME", folder + "/cache");
    p.setProcessEnvironment(env);
    // Nothing it writes is read; a browser started detached must not hold the test's output open.
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.setProgram("chromium");
    p.setArguments(QStringList{"--no-sandbox", "--test-type", "--no-first-run",
                               "--no-default-browser-check", "--disable-extensions",
                               "--user-data-dir=" + folder + "/" + profile} +
                   arguments);
}

} // namespace testsupport
