// The one-click output buttons of the image editor's Outputs tab and of the explorer's Context tab
// (a picture chosen in its list), clicked as a user clicks them: each runs its output on the
// picture, against the servers on 127.0.0.1, the files and the desktop programs that output
// reaches (recording stand-ins for the mail program, the opener and a tool), the X server's root
// window, the clipboard, LibreOffice, a PDF printer and the program's screen notes.

#include "app/CQuorvexApp.h"
#include "editor/CPainterMainFrame.h"
#include "explorer/CExplorerMainFrame.h"
#include "notes/CWndScreenPad.h"
#include "notes/ScreenNoteList.h"
#include "outputs/CExternalToolOptions.h"
#include "outputs/CFTPOptions.h"
#include "outputs/CFlickrOptions.h"
#include "outputs/CHTTPOptions.h"
#include "outputs/CImageFile.h"
#include "outputs/COutputs.h"
#include "outputs/CWallpaperOptions.h"
#include "outputs/CWindowOptions.h"
#include "outputs/OutputSeams.h"
#include "platform/pack/CBCGPRibbonBar.h"
#include "tests/app/AppFixture.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/RecordingProgram.h"
#include "tests/common/TestSupport.h"
#include "tests/outputs/KeyringSession.h"
#include "tests/outputs/LoopbackServer.h"
#include "tests/outputs/OdfFacts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QMainWindow>
#include <QPrinter>
#include <QProcess>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Xlib last: its macros clash with the names above.
#include "tests/common/XServer.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef None
#undef Bool
#undef Status

namespace {

using apptest::RunIdle;
using apptest::WaitUntil;
using testsupport::TempPath;

// The picture: four quarters of four colours, so a copy turned, cut or misplaced shows.
constexpr QRgb kQuarters[] = {qRgb(210, 30, 40), qRgb(30, 160, 60), qRgb(40, 70, 220), qRgb(240, 200, 20)};
constexpr int kWidth = 200, kHeight = 150;

QImage Picture()
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            image.setPixel(x, y, kQuarters[(y >= kHeight / 2) * 2 + (x >= kWidth / 2)]);
    return image;
}

// Whether the image shows the four quarters in their places (within a few levels: a JPEG or a
// scaled copy may be a step off at the centres of the quarters).
testing::AssertionResult ShowsTheQuarters(const QImage& image)
{
    if (image.isNull())
        return testing::AssertionFailure() << "no picture";
    for (int q = 0; q < 4; ++q) {
        const QRgb got = image.pixel(image.width() * (1 + 2 * (q % 2)) / 4, image.height() * (1 + 2 * (q / 2)) / 4);
        const QRgb want = kQuarters[q];
        if (std::abs(qRed(got) - qRed(want)) > 4 || std::abs(qGreen(got) - qGreen(want)) > 4 ||
            std::abs(qBlue(got) - qBlue(want)) > 4)
            return testing::AssertionFailure()
                   << "quarter " << q << " is " << QColor(got).name().toStdString() << ", not "
                   << QColor(want).name().toStdString() << " (" << image.width() << "x" << image.height() << ")";
    }
    return testing::AssertionSuccess();
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The files below the folder, by path.
QStringList FilesBelow(const QString& folder)
{
    QStringList files;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files << it.next();
    files.sort();
    return files;
}

// The desktop's wallpaper as the root window names it (_XROOTPMAP_ID), read from the X server.
QImage RootWallpaper()
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return {};
    QImage out;
    const Atom atom = XInternAtom(dpy, "_XROOTPMAP_ID", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), atom, 0, 1, False, XA_PIXMAP, &type, &format, &count,
                           &after, &data) == Success &&
        data && count == 1) {
        const Pixmap pixmap = *reinterpret_cast<Pixmap*>(data);
        const int w = DisplayWidth(dpy, DefaultScreen(dpy)), h = DisplayHeight(dpy, DefaultScreen(dpy));
        if (XImage* xi = XGetImage(dpy, pixmap, 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap)) {
            out = QImage(w, h, QImage::Format_RGB32);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    out.setPixel(x, y, 0xFF000000u | uint32_t(XGetPixel(xi, x, y)));
            XDestroyImage(xi);
        }
    }
    if (data)
        XFree(data);
    XCloseDisplay(dpy);
    return out;
}

enum class Where { Editor, Explorer };

void PrintTo(Where where, std::ostream* os)
{
    *os << (where == Where::Editor ? "the editor" : "the explorer");
}

class OneClickOutputs;
struct Case;
QString CaseName(const Case& c);

// One button: what the test sets up in the window's output list before the click, and what the
// user then finds.
struct Case
{
    const char* panel; // the ribbon panel that holds the button
    const char* button;
    std::function<void(OneClickOutputs&, CImageOutputs&)> prepare;
    std::function<void(OneClickOutputs&)> check;
};

// "TextDocument" of the Outputs panel, "PastetoWindowTextDocument" of the Paste to Window panel.
QString CaseName(const Case& c)
{
    QString name = (QString(c.panel) == "Outputs" ? QString() : QString(c.panel)) + c.button;
    return name.remove(' ');
}

class OneClickOutputs : public apptest::AppFixture<>, public testing::WithParamInterface<std::tuple<Where, int>>
{
public:
    static const std::vector<Case>& Cases();

    void SetUp() override
    {
        folder = TempPath("pictures");
        QDir().mkpath(folder);
        shot = folder + "/shot.png";
        ASSERT_TRUE(Picture().save(shot));
        // A user's picture folder holds more than the one picture.
        ASSERT_TRUE(Picture().mirrored(true, false).save(folder + "/other.png"));
        qunsetenv("XDG_CURRENT_DESKTOP"); // the wallpaper goes to the X server's root window
    }
    void TearDown() override
    {
        Shutdown();
        SetOutputSeams({});
        target.kill();
        target.waitForFinished();
    }

    // The window's ribbon tab that holds the one-click buttons, with the picture in the window.
    CFrameWnd* OpenWindow(Where window, QString& tab)
    {
        Start({});
        if (window == Where::Editor) {
            tab = "Outputs";
            if (!app->OpenImageInPainter(shot))
                return nullptr;
            return app->GetPainterMainFrame();
        }
        tab = "Context";
        app->ExploreFolder(folder);
        auto* frame = dynamic_cast<CExplorerMainFrame*>(app->ExplorerFrame);
        if (!frame || !WaitUntil([&] { return frame->GetList()->GetItemCount() >= 2; }))
            return nullptr;
        // The picture chosen in the list, as a click on its row chooses it.
        auto* view = qobject_cast<QAbstractItemView*>(frame->GetList()->GetActiveView());
        for (int row = 0; view && row < frame->GetList()->GetItemCount(); ++row)
            if (frame->GetList()->GetItemPath(row) == shot) {
                const QModelIndex index = view->model()->index(row, 0);
                view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                   QItemSelectionModel::Rows);
            }
        return frame;
    }

    static CImageOutputs* OutputsOf(CFrameWnd* frame)
    {
        if (auto* explorer = dynamic_cast<CExplorerMainFrame*>(frame))
            return &explorer->GetView().GetOutputs();
        auto* editor = dynamic_cast<CPainterMainFrame*>(frame);
        CPainterView* view = editor ? editor->GetActivePainterView() : nullptr;
        return view && view->GetPainterDoc() ? &view->GetPainterDoc()->GetOutputs() : nullptr;
    }

    // The ribbon button of that name in the panel of the tab, shown and enabled once the tab is
    // chosen; the panel's own button opens it first where the ribbon folded it.
    static QToolButton* OutputButton(CBCGPRibbonBar* ribbon, const QString& tab, const QString& panelName,
                                     const QString& name)
    {
        QToolButton* tabButton = nullptr;
        WaitUntil([&] {
            for (QToolButton* b : ribbon->findChildren<QToolButton*>())
                if (b->accessibleName() == tab && b->isVisible() && b->parentWidget() &&
                    b->parentWidget()->accessibleName() == "Ribbon Tabs")
                    tabButton = b;
            return tabButton != nullptr;
        });
        if (!tabButton)
            return nullptr;
        QTest::mouseClick(tabButton, Qt::LeftButton);
        RunIdle(); // the frame's update handlers enable the buttons when it is idle
        QWidget* panel = nullptr;
        for (QWidget* w : ribbon->findChildren<QWidget*>())
            if (w->accessibleName() == panelName + " Panel" && w->isVisible())
                panel = w;
        if (!panel)
            return nullptr;
        const auto find = [&]() -> QToolButton* {
            for (QToolButton* b : panel->findChildren<QToolButton*>())
                if (b->accessibleName() == name && b->isVisible())
                    return b;
            return nullptr;
        };
        if (!find())
            for (QToolButton* b : panel->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
                if (b->accessibleName() == panelName && b->isVisible())
                    QTest::mouseClick(b, Qt::LeftButton);
        QToolButton* button = nullptr;
        WaitUntil([&] { return (button = find()) && button->isEnabled(); }, 3000);
        return button;
    }

    // The questions and notices the program put to the user, without the one-time notice that
    // this machine has no keyring and the tool output's question whether its command may run.
    QStringList Told() const
    {
        QStringList texts;
        for (const PromptRequest& r : prompts->asked)
            if (!r.text.contains("No keyring") && (toolScript.isEmpty() || !r.text.contains(toolScript)))
                texts << r.text;
        return texts;
    }

    QString folder;
    QString shot;
    QString received; // where a server or stand-in put what it was given
    std::unique_ptr<testsupport::LoopbackServer> server;
    std::unique_ptr<testsupport::RecordingProgram> program;
    std::unique_ptr<testsupport::AnswerPrompts> prompts;
    QString toolScript;
    QProcess target; // a program to paste into
    int printed = 0;
    int notes = 0;
};

// The office outputs' new document is opened by the desktop's opener.
void RecordTheOpener(OneClickOutputs& t, CImageOutputs&)
{
    t.program = std::make_unique<testsupport::RecordingProgram>("xdg-open");
}

void ExpectOpened(OneClickOutputs& t, const QString& document)
{
    EXPECT_TRUE(WaitUntil([&] { return t.program->Arguments().contains(document); }, 20000))
        << "the desktop did not open " << document.toStdString() << ": " << t.program->Arguments().toStdString();
}

// Whether the X window is on the screen.
bool Viewable(unsigned long window)
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return false;
    XWindowAttributes a{};
    const bool shown = XGetWindowAttributes(dpy, window, &a) && a.map_state == IsViewable;
    XCloseDisplay(dpy);
    return shown;
}

// A program of the window class the desktop's program has, under a window manager, that takes
// the clipboard's PNG on Control+V and writes it to a file.
Case PasteInto(const char* button, const char* windowClass)
{
    return {"Paste to Window", button,
            [windowClass](OneClickOutputs& t, CImageOutputs& outputs) {
                ASSERT_EQ(testsupport::StartWindowManager(), "");
                t.received = TempPath("pasted.png");
                t.target.start(PASTE_TARGET_APP, {t.received, windowClass, "image/png"});
                ASSERT_TRUE(t.target.waitForStarted() && t.target.waitForReadyRead(10000)) << "no paste target";
                const unsigned long window = t.target.readLine().trimmed().toULong();
                ASSERT_TRUE(WaitUntil([&] { return Viewable(window); })) << "the paste target did not show";
                auto* paste = dynamic_cast<CWindowOptions*>(outputs.m_Default[6].get());
                ASSERT_NE(paste, nullptr);
                paste->DelaySeconds = 100; // milliseconds before the keys
            },
            [](OneClickOutputs& t) {
                QImage pasted;
                EXPECT_TRUE(WaitUntil([&] { return pasted.loadFromData(ReadAll(t.received), "PNG"); }, 15000))
                    << "nothing was pasted";
                EXPECT_EQ(pasted.size(), QSize(kWidth, kHeight));
                EXPECT_TRUE(ShowsTheQuarters(pasted));
            }};
}

const std::vector<Case>& OneClickOutputs::Cases()
{
    static const std::vector<Case> cases = {
        {"Outputs", "File",
         [](OneClickOutputs& t, CImageOutputs& outputs) {
             t.received = TempPath("written");
             QDir().mkpath(t.received);
             auto* file = dynamic_cast<CImageFile*>(outputs.m_Default[4].get());
             ASSERT_NE(file, nullptr);
             file->m_NameTemplate.FileNamingMethod = 2;
             file->m_NameTemplate.Directory = t.received;
         },
         [](OneClickOutputs& t) {
             const QStringList written = FilesBelow(t.received);
             ASSERT_EQ(written.size(), 1) << written.join(' ').toStdString();
             EXPECT_TRUE(ShowsTheQuarters(QImage(written[0])));
             EXPECT_EQ(QImage(written[0]).size(), QSize(kWidth, kHeight));
         }},
        {"Outputs", "Clipboard", [](OneClickOutputs&, CImageOutputs&) { QApplication::clipboard()->clear(); },
         [](OneClickOutputs&) {
             const QImage held = QApplication::clipboard()->image();
             EXPECT_EQ(held.size(), QSize(kWidth, kHeight));
             EXPECT_TRUE(ShowsTheQuarters(held));
         }},
        {"Outputs", "Email",
         [](OneClickOutputs& t, CImageOutputs&) {
             t.program = std::make_unique<testsupport::RecordingProgram>("xdg-email");
         },
         [](OneClickOutputs& t) {
             ASSERT_TRUE(WaitUntil([&] { return !t.program->Arguments().isEmpty(); }, 10000)) << "no mail program ran";
             const QStringList arguments = t.program->Arguments().split('\n', Qt::SkipEmptyParts);
             const qsizetype attach = arguments.indexOf("--attach");
             ASSERT_GE(attach, 0) << arguments.join(' ').toStdString();
             ASSERT_LT(attach + 1, arguments.size());
             EXPECT_EQ(arguments[attach + 1], t.shot);
         }},
        {"Outputs", "Tool",
         [](OneClickOutputs& t, CImageOutputs& outputs) {
             t.received = TempPath("tool-runs.txt");
             t.toolScript = TempPath("show-tool");
             QFile script(t.toolScript);
             ASSERT_TRUE(script.open(QIODevice::WriteOnly));
             script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" + t.received.toUtf8() +
                          "'\n");
             script.close();
             script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
             auto* tool = dynamic_cast<CExternalToolOptions*>(outputs.m_Default[3].get());
             ASSERT_NE(tool, nullptr);
             tool->m_Tool.SetCommand(t.toolScript);
         },
         [](OneClickOutputs& t) {
             // The program asked once whether the new command may run, and ran it when allowed.
             int asked = 0;
             for (const PromptRequest& r : t.prompts->asked)
                 asked += r.text.contains(t.toolScript);
             EXPECT_EQ(asked, 1);
             ASSERT_TRUE(WaitUntil([&] { return !ReadAll(t.received).isEmpty(); }, 10000)) << "the tool did not run";
             EXPECT_EQ(ReadAll(t.received), t.shot.toUtf8() + "\n");
         }},
        {"Outputs", "FTP",
         [](OneClickOutputs& t, CImageOutputs& outputs) {
             t.received = TempPath("ftp-root");
             QDir().mkpath(t.received + "/incoming");
             t.server = std::make_unique<testsupport::LoopbackServer>(
                 "ftp_server.py", QStringList{"--root", t.received, "--log", TempPath("ftp.log"), "--user",
                                              "alice:s3cret"});
             ASSERT_GT(t.server->port(), 0) << t.server->error().toStdString();
             auto* ftp = dynamic_cast<CFTPOptions*>(outputs.m_Default[0].get());
             ASSERT_NE(ftp, nullptr);
             ftp->m_strHostname = "127.0.0.1";
             ftp->m_nHostPort = t.server->port();
             ftp->m_strUsername = "alice";
             ftp->m_strPassword = "s3cret";
             ftp->m_bAllowPlainFtp = 1; // the test server speaks no TLS
         },
         [](OneClickOutputs& t) {
             EXPECT_EQ(FilesBelow(t.received), QStringList{t.received + "/incoming/shot.png"});
             EXPECT_EQ(ReadAll(t.received + "/incoming/shot.png"), ReadAll(t.shot));
         }},
        {"Outputs", "HTTP",
         [](OneClickOutputs& t, CImageOutputs& outputs) {
             t.received = TempPath("http-root");
             QDir().mkpath(t.received);
             t.server = std::make_unique<testsupport::LoopbackServer>(
                 "http_server.py", QStringList{"--root", t.received, "--log", TempPath("http.log")});
             ASSERT_GT(t.server->port(), 0) << t.server->error().toStdString();
             auto* http = dynamic_cast<CHTTPOptions*>(outputs.m_Default[1].get());
             ASSERT_NE(http, nullptr);
             http->m_strHostname = "127.0.0.1/store";
             http->m_nHostPort = t.server->port();
         },
         [](OneClickOutputs& t) {
             EXPECT_EQ(FilesBelow(t.received), QStringList{t.received + "/shot.png"});
             EXPECT_EQ(ReadAll(t.received + "/shot.png"), ReadAll(t.shot));
         }},
        {"Outputs", "Wallpaper",
         [](OneClickOutputs&, CImageOutputs& outputs) {
             auto* wallpaper = dynamic_cast<CWallpaperOptions*>(outputs.m_Default[5].get());
             ASSERT_NE(wallpaper, nullptr);
             wallpaper->m_nWallpaperOutput = 2; // stretched over the screen
         },
         [](OneClickOutputs&) { EXPECT_TRUE(ShowsTheQuarters(RootWallpaper())); }},
        {"Outputs", "Text Document", RecordTheOpener,
         [](OneClickOutputs& t) {
             const QString document = t.folder + "/shot.odt";
             const QJsonArray frames = testsupport::OdfFacts(document)["frames"].toArray();
             EXPECT_EQ(frames.size(), 1);
             ExpectOpened(t, document);
         }},
        {"Outputs", "Spreadsheet", RecordTheOpener,
         [](OneClickOutputs& t) {
             const QString document = t.folder + "/shot.ods";
             const QJsonArray sheets = testsupport::OdfFacts(document)["sheets"].toArray();
             ASSERT_EQ(sheets.size(), 1);
             EXPECT_EQ(sheets[0]["frames"].toArray().size(), 1);
             ExpectOpened(t, document);
         }},
        {"Outputs", "Presentation", RecordTheOpener,
         [](OneClickOutputs& t) {
             const QString document = t.folder + "/shot.odp";
             int pictures = 0;
             for (const QJsonValue& slide : testsupport::OdfFacts(document)["slides"].toArray())
                 for (const QJsonValue& frame : slide["frames"].toArray())
                     pictures += !frame["href"].toString().isEmpty();
             EXPECT_EQ(pictures, 1);
             ExpectOpened(t, document);
         }},
        {"Outputs", "Flickr",
         [](OneClickOutputs& t, CImageOutputs& outputs) {
             // The service's secret goes into a keyring of the test's own (on the X display alone
             // the session bus would be started for the display, its keyring waiting for a
             // password nobody types).
             QString why;
             ASSERT_TRUE(testsupport::StartKeyringSession(why)) << why.toStdString();
             const QString key = "0123456789abcdef0123456789abcdef", secret = "fedcba9876543210";
             t.received = TempPath("photo-service");
             QDir().mkpath(t.received);
             t.server = std::make_unique<testsupport::LoopbackServer>(
                 "photo_server.py", QStringList{"--key", key, "--secret", secret, "--out", t.received, "--token",
                                                "good-token"});
             ASSERT_GT(t.server->port(), 0) << t.server->error().toStdString();
             ASSERT_TRUE(testsupport::UsePhotoService(t.server->port(), key, secret));
             auto* flickr = dynamic_cast<CFlickrOptions*>(outputs.m_Default[10].get());
             ASSERT_NE(flickr, nullptr);
             flickr->m_strToken = "good-token";
         },
         [](OneClickOutputs& t) {
             // The photo went up whole, as the body's last part.
             const QByteArray body = ReadAll(t.received + "/upload-1.body");
             EXPECT_TRUE(body.contains("filename=\"shot.png\"")) << body.left(400).toStdString();
             EXPECT_TRUE(body.contains(ReadAll(t.shot) + "\r\n--QuorvexBoundry--\r\n"));
         }},
        {"Outputs", "Print",
         [](OneClickOutputs& t, CImageOutputs&) {
             // The printer is a PDF file per job.
             SetOutputSeams({[&t](QPrinter& printer) {
                 printer.setOutputFormat(QPrinter::PdfFormat);
                 printer.setOutputFileName(TempPath(QString("job%1.pdf").arg(++t.printed)));
                 printer.setResolution(300);
                 printer.setFullPage(true);
                 return true;
             }});
         },
         [](OneClickOutputs& t) {
             ASSERT_EQ(t.printed, 1) << "one job";
             const QString page = TempPath("page");
             QProcess render;
             render.start("pdftoppm", {"-r", "300", "-png", "-singlefile", TempPath("job1.pdf"), page});
             ASSERT_TRUE(render.waitForFinished(30000));
             // The picture on the page, enlarged to the printer's dots: the box of what is not
             // white paper.
             const QImage printed = QImage(page + ".png").convertToFormat(QImage::Format_RGB32);
             ASSERT_FALSE(printed.isNull());
             QRect box;
             for (int y = 0; y < printed.height(); ++y)
                 for (int x = 0; x < printed.width(); ++x)
                     if (qGray(printed.pixel(x, y)) < 240)
                         box |= QRect(x, y, 1, 1);
             EXPECT_GT(box.width(), kWidth) << "the picture is printed larger than its pixels";
             EXPECT_NEAR(double(box.width()) / box.height(), double(kWidth) / kHeight, 0.02);
             EXPECT_TRUE(ShowsTheQuarters(printed.copy(box)));
         }},
        {"Outputs", "Note", [](OneClickOutputs& t, CImageOutputs&) { t.notes = ScreenNoteList::Instance()->GetCount(); },
         [](OneClickOutputs& t) {
             ScreenNoteList* notes = ScreenNoteList::Instance();
             ASSERT_EQ(notes->GetCount(), t.notes + 1);
             const ScreenNoteItem* note = notes->GetAt(t.notes);
             ASSERT_TRUE(note->HasWindow());
             EXPECT_TRUE(note->Pad->GetSafeHwnd()->isVisible());
             const QImage shown = note->Pad->GetPicture();
             EXPECT_GE(shown.width(), kWidth);
             EXPECT_GE(shown.height(), kHeight);
             EXPECT_TRUE(ShowsTheQuarters(shown.copy(0, 0, kWidth, kHeight)));
         }},
        // The office programs of the desktop and its image editor, by their window classes.
        PasteInto("Text Document", "libreoffice-writer"),
        PasteInto("Spreadsheet", "libreoffice-calc"),
        PasteInto("Presentation", "libreoffice-impress"),
        PasteInto("Drawing", "libreoffice-draw"),
        PasteInto("GIMP", "Gimp"),
    };
    return cases;
}

TEST_P(OneClickOutputs, TheButtonRunsItsOutputOnThePicture)
{
    const auto [window, index] = GetParam();
    const Case& c = Cases()[size_t(index)];
    prompts = std::make_unique<testsupport::AnswerPrompts>([this](const PromptRequest& r) {
        PromptAnswer a = SafeAnswer(r);
        if (!toolScript.isEmpty() && r.text.contains(toolScript))
            a.result = IDYES;
        return a;
    });
    QString tab;
    CFrameWnd* frame = OpenWindow(window, tab);
    ASSERT_NE(frame, nullptr);
    QMainWindow* main = frame->GetMainWindow();
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    CImageOutputs* outputs = OutputsOf(frame);
    ASSERT_NE(outputs, nullptr);
    c.prepare(*this, *outputs);
    if (HasFatalFailure())
        return;
    auto* ribbon = window == Where::Editor ? static_cast<CPainterMainFrame*>(frame)->GetRibbonBar()
                                            : static_cast<CExplorerMainFrame*>(frame)->GetRibbonBar();
    QToolButton* button = OutputButton(ribbon, tab, c.panel, c.button);
    ASSERT_NE(button, nullptr) << "no enabled " << c.button << " button in " << c.panel << " on the "
                               << tab.toStdString() << " tab";
    main->grab().save(testsupport::ArtifactPath(
        QString("one-click-%1-%2.png").arg(window == Where::Editor ? "editor" : "explorer", CaseName(c))));
    QTest::mouseClick(button, Qt::LeftButton);
    c.check(*this);
    EXPECT_TRUE(Told().isEmpty()) << Told().join(" | ").toStdString();
}

std::string NameOf(const testing::TestParamInfo<std::tuple<Where, int>>& info)
{
    return std::string(std::get<0>(info.param) == Where::Editor ? "Editor" : "Explorer") +
           CaseName(OneClickOutputs::Cases()[size_t(std::get<1>(info.param))]).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EachWindow, OneClickOutputs,
                         testing::Combine(testing::Values(Where::Editor, Where::Explorer),
                                          testing::Range(0, int(OneClickOutputs::Cases().size()))),
                         NameOf);

} // namespace
