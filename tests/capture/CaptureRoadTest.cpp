// The capture road on a real X server with a window manager: a profile file is loaded and run
// through the capture manager the way the capture window's triggers hand it over, and the files
// it writes are read back pixel for pixel.

// GoogleTest before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include "capture/CImageCapture.h"
#include "capture/CaptureManager.h"
#include "capture/CaptureServices.h"
#include "capture/Ids.h"
#include "effects/Ids.h"
#include "grab/CaptureScreen.h"
#include "filters/CFilters.h"
#include "filters/EffectCatalogue.h"
#include "imaging/FCObjImage.h"
#include "outputs/CCaptureImageFile.h"
#include "outputs/CImageFile.h"
#include "outputs/COutputs.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/x11/X11Window.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <map>
#include <vector>

#include <sys/inotify.h>
#include <unistd.h>

// Xlib last: its macros (None, Unsorted) clash with Qt.
#include "tests/common/XTestWindows.h"

namespace {

constexpr uint32_t kBackdrop = 0x204060;
constexpr uint8_t kTag = 0x5A;
const RECT kPatternRect{200, 150, 200 + 500, 150 + 300};

// A main frame that steps out of the way on the capture-state notice, as the capture window
// does, and remembers what it was told and whether it was on the screen then.
class TestOwner : public CFrameWnd
{
public:
    TestOwner()
    {
        auto* w = new QWidget;
        w->setWindowTitle("Owner");
        w->setAutoFillBackground(true);
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, QColor(250, 10, 160));
        w->setPalette(pal);
        Attach(w);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == captureids::WM_CAPTURE_STATE) {
            states.push_back(int(wParam));
            GetSafeHwnd()->setVisible(wParam != 0);
            return 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<int> states;
};

uint32_t ScreenPixel(int x, int y)
{
    if (x >= kPatternRect.left && x < kPatternRect.right && y >= kPatternRect.top &&
        y < kPatternRect.bottom)
        return xtest::Pattern(x - kPatternRect.left, y - kPatternRect.top, kTag);
    return kBackdrop;
}

// Every pixel of the image against the inverted screen; alpha, when there is one, opaque.
testing::AssertionResult IsInvertedScreen(const QString& path)
{
    FCObjImage img;
    if (!img.Load(QFile::encodeName(path).constData()))
        return testing::AssertionFailure() << "cannot read " << path.toStdString();
    const QSize screen = QApplication::primaryScreen()->size();
    if (img.Width() != screen.width() || img.Height() != screen.height())
        return testing::AssertionFailure() << path.toStdString() << " is " << img.Width() << "x"
                                           << img.Height();
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            const uint32_t want = ~ScreenPixel(x, y) & 0xFFFFFF;
            const uint32_t got = img.GetPixelData(x, y);
            if ((got & 0xFFFFFF) != want || (img.ColorBits() == 32 && got >> 24 != 0xFF))
                return testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << std::hex << got
                       << ", expected " << want;
        }
    return testing::AssertionSuccess();
}

// Every pixel of the picture, as red, green and blue bytes from the top row, against the screen.
testing::AssertionResult IsScreen(const QByteArray& rgb, int width, int height, const char* reader)
{
    if (rgb.size() != qsizetype(width) * height * 3)
        return testing::AssertionFailure() << reader << " gave " << rgb.size() << " bytes";
    const auto* p = reinterpret_cast<const uint8_t*>(rgb.constData());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, p += 3) {
            const uint32_t got = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
            if (got != ScreenPixel(x, y))
                return testing::AssertionFailure() << reader << ": pixel (" << x << ", " << y
                                                   << ") is " << std::hex << got << ", expected "
                                                   << ScreenPixel(x, y);
        }
    return testing::AssertionSuccess();
}

// The file as our reader sees it, in the screen's size or empty; bits gets its colour depth.
QByteArray OurRgb(const QString& path, int* bits = nullptr)
{
    FCObjImage ours;
    if (!ours.Load(QFile::encodeName(path).constData()))
        return {};
    if (bits)
        *bits = ours.ColorBits();
    const QSize screen = QApplication::primaryScreen()->size();
    QByteArray rgb;
    if (ours.Width() == screen.width() && ours.Height() == screen.height())
        for (int y = 0; y < ours.Height(); ++y)
            for (int x = 0; x < ours.Width(); ++x) {
                const uint32_t px = ours.GetPixelData(x, y);
                rgb.append(char(px >> 16)).append(char(px >> 8)).append(char(px));
            }
    return rgb;
}

// Whether, within two seconds, the screen shows something other than the pattern and backdrop at
// the point (a window shown over them has been painted).
bool CoversPatternOnScreen(int x, int y)
{
    CCursorOptions noCursor;
    noCursor.CursorMethod = CCursorOptions::NoCursor;
    for (int tries = 0; tries < 200; ++tries) {
        QApplication::processEvents();
        CapturedImage seen = CaptureScreenRect(RECT{x, y, x + 1, y + 1}, noCursor);
        if (seen && seen->GetPixelData(0, 0) != ScreenPixel(x, y))
            return true;
        QThread::msleep(10);
    }
    return false;
}

// The file as Qt's reader sees it.
QByteArray QtRgb(const QString& path)
{
    const QImage img = QImage(path).convertToFormat(QImage::Format_RGB888);
    QByteArray rgb;
    for (int y = 0; y < img.height(); ++y)
        rgb.append(reinterpret_cast<const char*>(img.constScanLine(y)), img.width() * 3);
    return rgb;
}

// The file as ImageMagick reads it.
QByteArray MagickRgb(const QString& path)
{
    const QString out = testsupport::TempPath("magick.rgb");
    QFile::remove(out);
    QProcess::execute("convert", {path, "-depth", "8", "rgb:" + out});
    QFile f(out);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The libraries of this process whose file names start with one of the prefixes.
QStringList LoadedLibraries(const QStringList& prefixes)
{
    QFile maps("/proc/self/maps");
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return {"(no /proc/self/maps)"};
    QStringList found;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype path = line.indexOf('/');
        if (path < 0)
            continue;
        const QString file = QFileInfo(QString::fromLocal8Bit(line.mid(path))).fileName();
        for (const QString& prefix : prefixes)
            if (file.startsWith(prefix) && !found.contains(file))
                found << file;
    }
    return found;
}

QStringList PngsIn(const QString& folder)
{
    QStringList found;
    for (const QString& name : QDir(folder).entryList({"*.png"}, QDir::Files, QDir::Name))
        found << folder + "/" + name;
    return found;
}

class CaptureRoad : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(testsupport::StartWindowManager(), "");
        ASSERT_NE(x.d, nullptr);
        // The pattern and the backdrop stay below every window the window manager stacks.
        xtest::WindowSpec spec = xtest::Spec(kPatternRect.left, kPatternRect.top, 500, 300);
        spec.tag = kTag;
        spec.overrideRedirect = true;
        XLowerWindow(x.d, x.Create(spec));
        x.Backdrop(kBackdrop);
        ASSERT_EQ(LoadOneClickCaptures(), 1);
    }
    void TearDown() override
    {
        SaveOneClickCaptures();
        ReleaseCaptureImageFile();
        SetCaptureServices({});
    }

    xtest::Connection x;
};

} // namespace

TEST_F(CaptureRoad, ScreenProfileFileRunsThroughTheManagerIntoBothFiles)
{
    const QString outFolder = testsupport::TempPath("out");
    {
        CImageCapture made;
        made.Input = ImageInput::Screen;
        made.CursorOptions.CursorMethod = CCursorOptions::NoCursor;
        made.bEnablePreviewWindow = 0;
        made.Filters->AddFilter(std::make_unique<CFilterImage>(
            effectid::Invert, CreateEffectProcessor(effectid::Invert)));
        auto* file = new CImageFile;
        file->m_NameTemplate.FileNamingMethod = 2;
        file->m_NameTemplate.Directory = outFolder;
        file->m_nImageColorDepth = 24;
        made.Outputs->AddResult(file);
        ASSERT_TRUE(SaveCaptureProfileFile(testsupport::TempPath("screen.qvp"), &made));
    }
    std::unique_ptr<CCapture> profile = LoadCaptureProfileFile(testsupport::TempPath("screen.qvp"));
    ASSERT_NE(profile, nullptr);

    std::vector<std::pair<CFrameWnd*, bool>> frameCalls;
    CaptureServices services;
    services.showOtherFrames = [&](CFrameWnd* except, bool show) {
        frameCalls.emplace_back(except, show);
    };
    SetCaptureServices(services);

    // The owner stands over part of the pattern, on the screen.
    TestOwner owner;
    QWidget* ownerWindow = owner.GetSafeHwnd();
    ownerWindow->setGeometry(300, 250, 240, 160);
    ownerWindow->show();
    ASSERT_TRUE(x11::WaitForVisible(x11::WindowId(ownerWindow->winId()), 5000));
    RECT ownerRect{};
    x11::GetWindowRect(x11::WindowId(ownerWindow->winId()), ownerRect);
    ASSERT_TRUE(CoversPatternOnScreen(400, 320))
        << "the owner covers the pattern; it is at " << ownerRect.left << "," << ownerRect.top
        << " to " << ownerRect.right << "," << ownerRect.bottom;

    testsupport::AnswerPrompts prompts;
    CaptureManager* manager = GetCaptureManager();
    manager->RunCapture(profile.get(), &owner);

    EXPECT_EQ(owner.states, (std::vector<int>{0, 1}));
    EXPECT_EQ(frameCalls, (std::vector<std::pair<CFrameWnd*, bool>>{{&owner, false}, {&owner, true}}));
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_FALSE(manager->Busy);
    EXPECT_TRUE(ownerWindow->isVisible());

    const QStringList captured = PngsIn(testsupport::CaptureFolder());
    ASSERT_EQ(captured.size(), 1);
    EXPECT_TRUE(QFileInfo(captured[0]).fileName().startsWith("Quorvex "));
    FCObjImage written;
    ASSERT_TRUE(written.Load(QFile::encodeName(captured[0]).constData()));
    EXPECT_EQ(written.ColorBits(), 32);
    EXPECT_TRUE(IsInvertedScreen(captured[0]));

    const QStringList output = PngsIn(outFolder);
    ASSERT_EQ(output.size(), 1);
    EXPECT_TRUE(IsInvertedScreen(output[0]));
}

// What the system saw done to the files of two folders: files written and closed, and files
// opened for reading, each by name.
class FileEvents
{
public:
    explicit FileEvents(const QStringList& folders)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        for (const QString& folder : folders)
            m_folders[inotify_add_watch(m_fd, QFile::encodeName(folder).constData(),
                                        IN_CLOSE_WRITE | IN_CLOSE_NOWRITE | IN_ACCESS)] = folder;
    }
    ~FileEvents() { close(m_fd); }
    // Reads what the kernel queued so far (writes and reads are queued as they happen).
    void Drain()
    {
        alignas(inotify_event) char buffer[64 * 1024];
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;)
            for (char* p = buffer; p < buffer + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                p += sizeof(inotify_event) + e->len;
                if (e->mask & IN_ISDIR || !e->len)
                    continue; // the folder listed, not a file
                const QString file = m_folders[e->wd] + "/" + QString::fromLocal8Bit(e->name);
                if (e->mask & IN_CLOSE_WRITE)
                    writes << file;
                else
                    reads << file;
            }
    }
    QStringList writes, reads;

private:
    int m_fd;
    std::map<int, QString> m_folders;
};

// The capture file is written once under the program's capture template; the profile's file
// output writes the same picture from memory under its own: each file one write, and no file is
// read back, whether a filter made an image of the grab or the grab went out as it was.
TEST_F(CaptureRoad, EachFileOfACaptureIsWrittenOnceAndNoneIsReadBack)
{
    const QString captureFolder = testsupport::CaptureFolder();
    const QSize screen = QApplication::primaryScreen()->size();
    for (const bool inverted : {true, false}) {
        SCOPED_TRACE(inverted ? "inverted" : "as grabbed");
        QDir(captureFolder).removeRecursively();
        QDir().mkpath(captureFolder);
        const QString outFolder = testsupport::TempPath(inverted ? "once-inverted" : "once-plain");
        QDir().mkpath(outFolder);
        CImageCapture profile;
        profile.Input = ImageInput::Screen;
        profile.CursorOptions.CursorMethod = CCursorOptions::NoCursor;
        profile.bEnablePreviewWindow = 0;
        if (inverted)
            profile.Filters->AddFilter(std::make_unique<CFilterImage>(
                effectid::Invert, CreateEffectProcessor(effectid::Invert)));
        auto* file = new CImageFile;
        file->m_NameTemplate.FileNamingMethod = 2;
        file->m_NameTemplate.Prefix().m_strPrefix = "out";
        file->m_NameTemplate.Directory = outFolder;
        file->m_nImageColorDepth = 24;
        profile.Outputs->AddResult(file);

        FileEvents events({captureFolder, outFolder});
        testsupport::AnswerPrompts prompts;
        GetCaptureManager()->RunCapture(&profile, nullptr);
        events.Drain();
        EXPECT_TRUE(prompts.asked.empty());

        const QStringList captured = PngsIn(captureFolder), output = PngsIn(outFolder);
        ASSERT_EQ(captured.size(), 1);
        ASSERT_EQ(output.size(), 1);
        EXPECT_TRUE(QFileInfo(output[0]).fileName().startsWith("out "));
        // Written files, under whatever name they were written before they got theirs.
        const auto writesIn = [&](const QString& folder) {
            return int(std::count_if(events.writes.begin(), events.writes.end(),
                                     [&](const QString& f) { return f.startsWith(folder + "/"); }));
        };
        EXPECT_EQ(writesIn(captureFolder), 1) << events.writes.join(", ").toStdString();
        EXPECT_EQ(writesIn(outFolder), 1) << events.writes.join(", ").toStdString();
        EXPECT_EQ(events.reads.join(", ").toStdString(), "");

        if (inverted) {
            EXPECT_TRUE(IsInvertedScreen(output[0]));
        } else {
            int bits = 0;
            EXPECT_TRUE(IsScreen(OurRgb(output[0], &bits), screen.width(), screen.height(), "output"));
            EXPECT_EQ(bits, 24);
        }
    }
}

// A grab that no filter changed is written from the grabbed pixels as they are, a file every
// reader takes; and a run that never records, uploads, scans, uses a stored password, reads a
// photo service's answer, writes a TIFF, JPEG 2000 or GIF file or plays a sound loads none of
// the libraries those need.
TEST_F(CaptureRoad, AnUnfilteredScreenRunWritesTheScreenAsItIsAndLoadsNoLibraryItDoesNotUse)
{
    CImageCapture profile;
    profile.Input = ImageInput::Screen;
    profile.CursorOptions.CursorMethod = CCursorOptions::NoCursor;
    profile.bEnablePreviewWindow = 0;
    testsupport::AnswerPrompts prompts;
    GetCaptureManager()->RunCapture(&profile, nullptr);
    EXPECT_TRUE(prompts.asked.empty());

    const QStringList captured = PngsIn(testsupport::CaptureFolder());
    ASSERT_EQ(captured.size(), 1);
    const QSize screen = QApplication::primaryScreen()->size();
    int bits = 0;
    EXPECT_TRUE(IsScreen(OurRgb(captured[0], &bits), screen.width(), screen.height(), "our reader"));
    EXPECT_EQ(bits, 24);
    EXPECT_TRUE(IsScreen(QtRgb(captured[0]), screen.width(), screen.height(), "Qt"));
    EXPECT_TRUE(IsScreen(MagickRgb(captured[0]), screen.width(), screen.height(), "ImageMagick"));

    EXPECT_EQ(LoadedLibraries({"libavcodec", "libavformat", "libavutil", "libswscale", "libcurl",
                               "libsane", "libsecret", "libtiff", "libopenjp2", "libgif",
                               "libxml2", "libQt6Multimedia"})
                  .join(", ")
                  .toStdString(),
              "");
}

// The capture image file's folder cannot be written: the user hears what and why, and the picture
// is kept where it can still be saved, as the profile allows.
TEST_F(CaptureRoad, ACaptureThatCannotBeWrittenIsKeptWhereTheUserCanStillSaveIt)
{
    enum Kept { InCaptureFolder, InEditor, Lost };
    struct Case
    {
        const char* name;
        bool customFolder; // else the program's own capture folder is the one that fails
        bool preview;
        bool editor;
        Kept kept;
        const char* says;
    };
    const Case cases[] = {
        {"custom folder gone", true, false, true, InCaptureFolder, "It was written to "},
        {"custom folder gone, preview", true, true, true, InEditor, "open in the image editor"},
        {"capture folder unusable", false, false, true, InEditor, "open in the image editor"},
        {"capture folder unusable, no editor", false, false, false, Lost, "could not be kept"},
    };
    const QString captureFolder = testsupport::CaptureFolder();
    const QString gone = testsupport::TempPath("gone") + "/shots";
    const QString outFolder = testsupport::TempPath("out");
    QDir().mkpath(outFolder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(testsupport::TempPath("gone")).removeRecursively();
        QDir(captureFolder).removeRecursively();
        QFile::remove(captureFolder);
        if (!c.customFolder) {
            // A file where the folder should be: the folder cannot be made.
            QFile blocker(captureFolder);
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        GetCaptureImageFile()->m_CaptureTemplate.Directory = c.customFolder ? gone : QString();

        std::vector<QSize> inEditor;
        CaptureServices services;
        if (c.editor)
            services.openPictureInEditor = [&](const FCObjImage& picture, const CImageOutputs&, bool) {
                inEditor.emplace_back(picture.Width(), picture.Height());
                return true;
            };
        SetCaptureServices(services);
        CImageCapture profile;
        profile.Input = ImageInput::Screen;
        profile.CursorOptions.CursorMethod = CCursorOptions::NoCursor;
        profile.bEnablePreviewWindow = c.preview;
        auto* output = new CImageFile;
        output->m_NameTemplate.FileNamingMethod = 2;
        output->m_NameTemplate.Directory = outFolder;
        profile.Outputs->AddResult(output);
        for (const QString& old : PngsIn(outFolder))
            QFile::remove(old);

        testsupport::AnswerPrompts prompts;
        GetCaptureManager()->RunCapture(&profile, nullptr);

        ASSERT_EQ(prompts.asked.size(), 1u);
        const QString text = prompts.asked[0].text;
        EXPECT_TRUE(text.startsWith("The capture could not be written: ")) << text.toStdString();
        EXPECT_TRUE(text.contains(c.customFolder ? gone : captureFolder)) << text.toStdString();
        EXPECT_TRUE(text.contains(c.customFolder ? "No such file or directory" : "Not a directory"))
            << text.toStdString();
        EXPECT_TRUE(text.contains(c.says)) << text.toStdString();
        const QSize screen = QApplication::primaryScreen()->size();
        EXPECT_EQ(inEditor, c.kept == InEditor ? std::vector<QSize>{screen} : std::vector<QSize>{});
        const QStringList kept = c.customFolder ? PngsIn(captureFolder) : QStringList();
        EXPECT_EQ(kept.size(), c.kept == InCaptureFolder ? 1 : 0);
        // Kept in the capture folder, the capture goes on to the profile's outputs from there.
        EXPECT_EQ(PngsIn(outFolder).size(), c.kept == InCaptureFolder ? 1 : 0);
        if (!kept.isEmpty()) {
            EXPECT_TRUE(text.contains(kept[0])) << text.toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(gone));
    }
    QFile::remove(captureFolder);
}

// Under a compositing manager the place a hidden window leaves is repainted some time after the
// server has unmapped the window. With the default settings the grab still waits for that: no
// window of the program that was hidden for the capture shows in it, round after round.
TEST_F(CaptureRoad, UnderACompositorNoHiddenWindowOfTheProgramShowsInTheCapture)
{
    QProcess compositor;
    compositor.start("xcompmgr", {});
    ASSERT_TRUE(compositor.waitForStarted());
    const Atom cm = XInternAtom(x.d, "_NET_WM_CM_S0", False);
    for (int tries = 0; tries < 500 && !XGetSelectionOwner(x.d, cm); ++tries)
        QThread::msleep(10);
    ASSERT_NE(XGetSelectionOwner(x.d, cm), 0u);

    // The owner steps aside on the notice; the other frame is hidden by the program's service.
    TestOwner owner;
    QWidget* ownerWindow = owner.GetSafeHwnd();
    ownerWindow->setGeometry(300, 250, 240, 160);
    QWidget other;
    other.setWindowTitle("Other");
    other.setAutoFillBackground(true);
    QPalette pal = other.palette();
    pal.setColor(QPalette::Window, QColor(20, 240, 60));
    other.setPalette(pal);
    other.setGeometry(500, 300, 400, 250);
    CaptureServices services;
    services.showOtherFrames = [&](CFrameWnd*, bool show) { other.setVisible(show); };
    SetCaptureServices(services);

    CImageCapture profile;
    profile.Input = ImageInput::Screen;
    profile.CursorOptions.CursorMethod = CCursorOptions::NoCursor;
    profile.bEnablePreviewWindow = 0;
    const QString captureFolder = testsupport::CaptureFolder();
    const QSize screen = QApplication::primaryScreen()->size();
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        ownerWindow->show();
        other.show();
        ASSERT_TRUE(CoversPatternOnScreen(400, 320));
        ASSERT_TRUE(CoversPatternOnScreen(850, 420));
        QDir(captureFolder).removeRecursively();

        testsupport::AnswerPrompts prompts;
        GetCaptureManager()->RunCapture(&profile, &owner);
        EXPECT_TRUE(prompts.asked.empty());
        EXPECT_TRUE(ownerWindow->isVisible());
        EXPECT_TRUE(other.isVisible());
        const QStringList captured = PngsIn(captureFolder);
        ASSERT_EQ(captured.size(), 1);
        EXPECT_TRUE(IsScreen(OurRgb(captured[0]), screen.width(), screen.height(), "our reader"));
    }
    compositor.terminate();
    compositor.waitForFinished();
}
