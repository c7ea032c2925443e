// The wallpaper output on a real X server: the root pixmap, the stored values, the desktop setter.

#include "options/CaptureResult.h"
#include "imaging/FCObjImage.h"
#include "outputs/CWallpaperOptions.h"
#include "outputs/Wallpaper.h"
#include "platform/registry/CBCGPRegistry.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QUrl>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef None
#undef Bool
#undef Status

namespace {

const QString kDesktopKey = "Control Panel\\Desktop";

// A picture whose every pixel differs from its neighbours, so a misplaced copy shows.
FCObjImage Pattern(int width, int height)
{
    FCObjImage image(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Blue, green, red. The casts keep the low eight bits: at (40, 0) the blue value 280
            // becomes 24.
            BYTE* p = image.GetBits(x, y);
            p[0] = BYTE(x * 7 + y);
            p[1] = BYTE(y * 5);
            p[2] = BYTE(x * 3 + 40);
        }
    return image;
}

QRgb PatternPixel(int x, int y)
{
    // The same formulas as in Pattern, but red comes first here; change both together. Pixel (1,
    // 0) is red 43, green 0, blue 7.
    return qRgb(BYTE(x * 3 + 40), BYTE(y * 5), BYTE(x * 7 + y));
}

// The test's own connection, reading what the root properties name.
class RootReader
{
public:
    // The display comes from the DISPLAY variable. The pointer is null if it cannot be opened, and
    // the other methods do not check that; SetUp stops the test first.
    RootReader() : m_dpy(XOpenDisplay(nullptr)) {}
    ~RootReader()
    {
        if (m_dpy)
            XCloseDisplay(m_dpy);
    }
    Display* dpy() const { return m_dpy; }

    // Gives the pixmap id stored in a root window property, or 0 if the property is missing or has
    // another type than PIXMAP. Xlib hands out 32-bit items as longs, which is the size of a
    // Pixmap, so the data can be read through that type.
    Pixmap Property(const char* name) const
    {
        const Atom atom = XInternAtom(m_dpy, name, False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        Pixmap id = 0;
        if (XGetWindowProperty(m_dpy, DefaultRootWindow(m_dpy), atom, 0, 1, False, XA_PIXMAP,
                               &type, &format, &count, &after, &data) == Success &&
            data && count == 1)
            id = *reinterpret_cast<Pixmap*>(data);
        // Xlib may allocate a buffer even when no item came back, so freeing depends on the
        // pointer and not on the count.
        if (data)
            XFree(data);
        return id;
    }

    bool Exists(Pixmap pixmap) const
    {
        Window root = 0;
        int x = 0, y = 0;
        unsigned w = 0, h = 0, border = 0, depth = 0;
        // Only the status matters: zero means the server knows no such drawable. Ids are valid
        // across connections, so this one can ask about pixmaps made by another.
        return XGetGeometry(m_dpy, pixmap, &root, &x, &y, &w, &h, &border, &depth) != 0;
    }

    // Copies an area of the screen's size, so the pixmap must be at least that large or XGetImage
    // fails and a null image comes back. Pixel values are taken over as 0xRRGGBB with the alpha
    // byte set, which fits a display with that channel layout.
    QImage Read(Pixmap pixmap) const
    {
        const int screen = DefaultScreen(m_dpy);
        const int w = DisplayWidth(m_dpy, screen), h = DisplayHeight(m_dpy, screen);
        XImage* xi = XGetImage(m_dpy, pixmap, 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
        if (!xi)
            return {};
        QImage out(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                out.setPixel(x, y, 0xFF000000u | uint32_t(XGetPixel(xi, x, y)));
        XDestroyImage(xi);
        return out;
    }

private:
    Display* m_dpy;
};

QString StoredValue(const QString& name)
{
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, TRUE);
    QString value;
    // A missing value reads "(none)", to keep it apart from one that is stored but empty, as after
    // RemoveWallpaper.
    if (!reg.Open(kDesktopKey) || !reg.Read(name, value))
        return "(none)";
    return value;
}

// Sends a result through fresh options in which just the style is set: 0 centres, 1 tiles, 2
// stretches. Returns 1 when the wallpaper was set and 0 when it was not.
int Deliver(const CaptureResult& result, int style)
{
    CWallpaperOptions options;
    options.m_nWallpaperOutput = style;
    return options.Output(result);
}

class WallpaperOutput : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(reader.dpy(), nullptr);
        // Takes the desktop of the machine running the tests out of play. Tests about a certain
        // desktop set the variable themselves, and the next SetUp clears it again.
        qunsetenv("XDG_CURRENT_DESKTOP");
    }
    RootReader reader;
    testsupport::AnswerPrompts prompts;
};

} // namespace

// What each style puts where on the 1920 x 1080 screen, derived pixel by pixel here.
TEST_F(WallpaperOutput, RootPixmapHoldsThePlacedCaptureInEachStyle)
{
    struct Case
    {
        int style;
        int width, height;
    };
    // The odd sizes make centring round: 1619 spare columns split into 809 and 810. They also cut
    // the last tiles, as 1920 is 6 x 301 + 114 and 1080 is 5 x 201 + 75. The third picture grows
    // by exactly 3 both ways.
    for (const Case& c : {Case{0, 301, 201}, Case{1, 301, 201}, Case{2, 640, 360}}) {
        SCOPED_TRACE(c.style);
        FCObjImage capture = Pattern(c.width, c.height);
        CaptureResult result;
        result.Image = &capture;
        ASSERT_EQ(Deliver(result, c.style), 1);

        const Pixmap named = reader.Property("_XROOTPMAP_ID");
        ASSERT_NE(named, 0u);
        // Programs look for the root pixmap under either name, so both have to give the same id.
        EXPECT_EQ(reader.Property("ESETROOT_PMAP_ID"), named);
        const QImage root = reader.Read(named);
        // Read takes its size from the display, so this holds only on a 1920 x 1080 screen, the
        // size the expected picture is built for.
        ASSERT_EQ(root.size(), QSize(1920, 1080));

        QImage expected(1920, 1080, QImage::Format_RGB32);
        if (c.style == 2) {
            QImage source(c.width, c.height, QImage::Format_RGB32);
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x)
                    source.setPixel(x, y, PatternPixel(x, y));
            // The pictures are compared for exact equality, so the stretched output has to match
            // Qt's smooth scaling to the last bit.
            expected = source.scaled(1920, 1080, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_RGB32);
        } else {
            // Centred: (1920 - 301) / 2 = 809 and (1080 - 201) / 2 = 439 of black to the left
            // and above; tiled: copies from the top-left corner.
            const int left = (1920 - c.width) / 2, top = (1080 - c.height) / 2;
            for (int y = 0; y < 1080; ++y)
                for (int x = 0; x < 1920; ++x) {
                    QRgb pixel = qRgb(0, 0, 0);
                    // Tiling wraps the coordinates: screen pixel (400, 210) shows picture pixel
                    // (99, 9).
                    if (c.style == 1)
                        pixel = PatternPixel(x % c.width, y % c.height);
                    else if (x >= left && x < left + c.width && y >= top && y < top + c.height)
                        pixel = PatternPixel(x - left, y - top);
                    expected.setPixel(x, y, pixel);
                }
        }
        EXPECT_EQ(root, expected);
        EXPECT_EQ(StoredValue("Wallpaper"), GetWallpaperFilePath());
        EXPECT_EQ(GetWallpaperPath(), GetWallpaperFilePath());
    }
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(WallpaperOutput, SecondRunFreesTheFirstPixmap)
{
    FCObjImage capture = Pattern(50, 40);
    CaptureResult result;
    result.Image = &capture;
    ASSERT_EQ(Deliver(result, 0), 1);
    const Pixmap first = reader.Property("_XROOTPMAP_ID");
    // The pixmap has to outlive the call that made it, since the root window goes on naming it.
    ASSERT_TRUE(reader.Exists(first));
    ASSERT_EQ(Deliver(result, 1), 1);
    const Pixmap second = reader.Property("_XROOTPMAP_ID");
    EXPECT_NE(second, first);
    EXPECT_TRUE(reader.Exists(second));
    // Each run leaves one pixmap behind for the desktop, and the next run must release it or the
    // server would collect one per capture.
    EXPECT_FALSE(reader.Exists(first));

    ASSERT_TRUE(RemoveWallpaper());
    EXPECT_EQ(reader.Property("_XROOTPMAP_ID"), 0u);
    EXPECT_FALSE(reader.Exists(second));
    // Removing leaves the value in place but empty; a deleted one would read "(none)".
    EXPECT_EQ(StoredValue("Wallpaper"), "");
}

// "WallpaperStyle" is written only where it is stored already; "TileWallPaper" always.
TEST_F(WallpaperOutput, StyleValuesFollowTheStyleTable)
{
    struct Case
    {
        bool styleStored;
        int style;
        QString wallpaperStyle, tileWallPaper;
    };
    // Without a stored "WallpaperStyle", "TileWallPaper" carries the whole style number, so
    // stretching is 2. With one, the two share the work: tiling is 0 and 1, stretching 2 and 0.
    // GetWallpaperStyle has to get the same number back from either form.
    const Case cases[] = {
        {false, 0, "(none)", "0"}, {false, 1, "(none)", "1"}, {false, 2, "(none)", "2"},
        {true, 0, "0", "0"},       {true, 1, "0", "1"},       {true, 2, "2", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("stored %1 style %2").arg(c.styleStored).arg(c.style).toStdString());
        {
            CBCGPRegistrySP sp;
            CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
            // Drops what the previous case wrote. The result is not checked, as the key need not
            // exist yet.
            reg.DeleteKey(kDesktopKey);
            ASSERT_TRUE(reg.CreateKey(kDesktopKey));
            // 7 is none of the expected values, so a case passes only if the old value was
            // overwritten.
            if (c.styleStored)
                reg.Write("WallpaperStyle", QString("7"));
        }
        SetWallpaperStyle(c.style);
        EXPECT_EQ(StoredValue("WallpaperStyle"), c.wallpaperStyle);
        EXPECT_EQ(StoredValue("TileWallPaper"), c.tileWallPaper);
        EXPECT_EQ(GetWallpaperStyle(), c.style);
    }
}

// The first file is written last: a text file beats the image.
TEST_F(WallpaperOutput, ImageAndTextFileShowTheText)
{
    FCObjImage capture = Pattern(300, 200);
    const QString text = testsupport::TempPath("note.txt");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Hello wallpaper");
    file.close();

    CaptureResult result;
    result.Image = &capture;
    result.Files = {text};
    ASSERT_EQ(Deliver(result, 0), 1);
    const QImage written(GetWallpaperFilePath());
    ASSERT_FALSE(written.isNull());
    // Another size than the capture's shows that the file on disk is not simply the capture.
    EXPECT_NE(written.size(), QSize(300, 200));
    int dark = 0, light = 0;
    for (int y = 0; y < written.height(); ++y)
        for (int x = 0; x < written.width(); ++x)
            (qGray(written.pixel(x, y)) < 100 ? dark : light)++;
    EXPECT_GT(dark, 20) << "the text's strokes";
    EXPECT_GT(light, dark) << "on the white background";
}

TEST_F(WallpaperOutput, ACapturesFileIsReadAndNothingLeavesTheWallpaperAlone)
{
    // A capture hands on its file and the file's picture: the file is what goes on the desktop,
    // read as any other file is (here it holds another picture than the one in memory).
    const FCObjImage onDisk = Pattern(2, 1);
    const QString file = testsupport::TempPath("capture.bmp");
    ASSERT_TRUE(onDisk.Save(QFile::encodeName(file).constData()));
    FCObjImage inMemory(2, 1, 24);
    CaptureResult result;
    result.Files = {file};
    result.Image = &inMemory;
    // Marks the picture as the one belonging to the file, which is why the file alone counts here.
    result.ImageIsFile = true;
    ASSERT_EQ(Deliver(result, 1), 1);
    const QImage root = reader.Read(reader.Property("_XROOTPMAP_ID"));
    EXPECT_EQ(root.pixel(0, 0), PatternPixel(0, 0));
    EXPECT_EQ(root.pixel(1, 0), PatternPixel(1, 0));
    // The 2 x 1 picture is tiled, so (2, 5) wraps to (2 % 2, 5 % 1) = (0, 0).
    EXPECT_EQ(root.pixel(2, 5), PatternPixel(0, 0));

    // The same file gone: the picture beside it is not taken instead.
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_EQ(Deliver(result, 1), 0);

    // Noted after the failed delivery above, so the checks below concern the empty result alone.
    const Pixmap before = reader.Property("_XROOTPMAP_ID");
    const QDateTime written = QFileInfo(GetWallpaperFilePath()).lastModified();
    EXPECT_EQ(Deliver(CaptureResult(), 0), 0);
    EXPECT_EQ(reader.Property("_XROOTPMAP_ID"), before);
    EXPECT_EQ(QFileInfo(GetWallpaperFilePath()).lastModified(), written);
    // No working file may stay behind next to the wallpaper either.
    EXPECT_TRUE(QDir(QFileInfo(GetWallpaperFilePath()).path())
                    .entryList({"quorvex-wallpaper-*"}, QDir::Files)
                    .isEmpty());
}

TEST_F(WallpaperOutput, GnomeKeysReadBack)
{
    qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    // The keyfile backend keeps the settings in a file below XDG_CONFIG_HOME, so the test leaves
    // the user's own desktop settings alone. Child processes such as gsettings inherit these
    // variables.
    qputenv("GSETTINGS_BACKEND", "keyfile");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(testsupport::TempPath("xdg-config")));
    const auto get = [](const char* key) {
        QProcess p;
        p.start("gsettings", {"get", "org.gnome.desktop.background", key});
        p.waitForFinished();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    FCObjImage capture = Pattern(64, 48);
    CaptureResult result;
    result.Image = &capture;
    // Full encoding turns the space in the file name into %20. The expected values get single
    // quotes because gsettings prints strings that way.
    const QString uri = QUrl::fromLocalFile(GetWallpaperFilePath()).toString(QUrl::FullyEncoded);
    for (int style : {1, 2, 0}) {
        ASSERT_EQ(Deliver(result, style), 1);
        EXPECT_EQ(get("picture-uri"), "'" + uri + "'");
        EXPECT_EQ(get("picture-uri-dark"), "'" + uri + "'");
        // Indexed by style, so "wallpaper" in the middle is GNOME's word for tiling.
        const char* options[] = {"'centered'", "'wallpaper'", "'stretched'"};
        EXPECT_EQ(get("picture-options"), options[style]);
    }
    EXPECT_TRUE(uri.contains("Quorvex%20wallpaper.bmp"));
    // Shows that the values went through the keyfile backend in the temporary folder.
    EXPECT_TRUE(QFile::exists(testsupport::TempPath("xdg-config") + "/glib-2.0/settings/keyfile"));
    // The desktop is asked first.
    {
        CBCGPRegistrySP sp;
        CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
        ASSERT_TRUE(reg.Open(kDesktopKey));
        // A different path in the registry makes the two sources disagree, so the answer below
        // must come from the desktop.
        reg.Write("Wallpaper", QString("/elsewhere.bmp"));
    }
    EXPECT_EQ(GetWallpaperPath(), GetWallpaperFilePath());
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(WallpaperOutput, MissingDesktopSetterIsReported)
{
    qputenv("XDG_CURRENT_DESKTOP", "XFCE");
    const QByteArray path = qgetenv("PATH");
    // A search path without programs makes each desktop tool impossible to find.
    qputenv("PATH", QFile::encodeName(testsupport::TempPath("empty-bin")));
    FCObjImage capture = Pattern(20, 20);
    CaptureResult result;
    result.Image = &capture;
    EXPECT_EQ(Deliver(result, 0), 0);
    // Restored before the ASSERT below, which would leave the function on failure and pass the
    // empty path on to later tests. The check above is an EXPECT for the same reason.
    qputenv("PATH", path);
    ASSERT_EQ(prompts.Of(PromptRequest::MessageBox).size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.contains("xfconf-query was not found"))
        << prompts.asked[0].text.toStdString();
}
