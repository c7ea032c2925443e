// The image profile's inputs on a real X server: each capture is run as an automation client
// runs it (the profile's Capture, no manager) and the file it writes into the capture folder is
// read back.

// GoogleTest before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include "capture/CImageCapture.h"
#include "capture/CaptureManager.h"
#include "capture/InputOptions.h"
#include "options/CExtendedWindowOptions.h"
#include "options/CNameTemplate.h"
#include "capturewindows/CDlgInputProgram.h"
#include "capturewindows/CaptureTimeDialogs.h"
#include "capturewindows/DlgURL.h"
#include "capturewindows/LivePicking.h"
#include "listwidgets/CIEShellListCtrl.h"
#include "effects/Ids.h"
#include "filters/CFilters.h"
#include "filters/EffectCatalogue.h"
#include "imaging/FCObjImage.h"
#include "outputs/CWindowOptions.h"
#include "outputs/Wallpaper.h"
#include "platform/x11/X11Cursor.h"
#include "platform/x11/X11Window.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/ModalSteps.h"
#include "tests/common/ProgramFileBuilder.h"
#include "tests/common/ScrollingLines.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>

#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// Xlib last: its macros (None, Unsorted) clash with Qt.
#include "tests/common/XTestWindows.h"

namespace {

// Pixels compared in these tests are 0xRRGGBB, so this backdrop is red 0x20, green 0x40, blue
// 0x60. It gives a known value to the parts of the screen that no test window covers.
constexpr uint32_t kBackdrop = 0x204060;
// COLORREF holds red in its low byte, the reverse of the pixel order read back from a picture.
constexpr COLORREF kBackground = 0x00332211; // red 0x11, green 0x22, blue 0x33

using Expected = std::function<uint32_t(int, int)>;

// GoogleTest builds a new fixture for each test, so profile settings don't carry over. A test puts
// windows on the X server or prepares a source, sets profile.Input, runs profile.Capture() and
// reads the result with Written() and PixelsAre(). Capture() blocks while a dialog or pick is
// open, so whatever answers it has to be installed before the call.
class CaptureInputs : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // display without checking it again.
        ASSERT_NE(x.d, nullptr);
        // The window is kept because the scrolling tests have to lower it again once a window
        // manager runs.
        backdrop = x.Backdrop(kBackdrop);
        profile.bEnablePreviewWindow = 0;
        profile.BackgroundColor = kBackground;
        // PixelsAre compares exact values, so a pointer drawn into the picture would fail wherever
        // it happened to stand.
        profile.CursorOptions.CursorMethod = CCursorOptions::NoCursor;
    }
    void TearDown() override { ReleaseCaptureImageFile(); }

    // The one file the capture wrote.
    std::unique_ptr<FCObjImage> Written()
    {
        // The folder is read afresh on each call, so the result is what lies there now and not
        // what the last capture returned.
        const QString folder = testsupport::CaptureFolder();
        const QStringList names = QDir(folder).entryList({"*.png"}, QDir::Files);
        // Null stands for no file, for more than one and, below, for one that does not load. A
        // test that captures again therefore clears the folder first; otherwise the earlier
        // picture would be taken for the new one, or two files would read as none.
        if (names.size() != 1)
            return nullptr;
        auto img = std::make_unique<FCObjImage>();
        if (!img->Load(QFile::encodeName(folder + "/" + names[0]).constData()))
            return nullptr;
        return img;
    }

    // Compares the format first and then pixel by pixel against want(x, y), stopping at the first
    // difference so that the message names one position and both values. A null picture is a
    // failure with its own text, so callers can pass Written().get() directly.
    static testing::AssertionResult PixelsAre(const FCObjImage* img, int bits, int width,
                                              int height, const Expected& want)
    {
        if (!img)
            return testing::AssertionFailure() << "no file written";
        // The size has to match before the loop, which reads width x height positions from the
        // picture.
        if (img->ColorBits() != bits || img->Width() != width || img->Height() != height)
            return testing::AssertionFailure()
                   << "image is " << img->Width() << "x" << img->Height() << "x"
                   << img->ColorBits() << ", expected " << width << "x" << height << "x" << bits;
        // The mask drops the top byte, so for 32-bit pictures the alpha value is not compared.
        for (int y = 0; y < height; ++y)
            for (int px = 0; px < width; ++px)
                if ((img->GetPixelData(px, y) & 0xFFFFFF) != want(px, y))
                    return testing::AssertionFailure()
                           << "pixel (" << px << ", " << y << ") is " << std::hex
                           << img->GetPixelData(px, y) << ", expected " << want(px, y);
        return testing::AssertionSuccess();
    }

    xtest::Connection x;
    Window backdrop = 0;
    CImageCapture profile;
};

// kBackground as it reads back from a picture: COLORREF 0x00332211 becomes 0x112233. The two
// constants have to be changed together.
constexpr uint32_t kBackgroundPixel = 0x112233;

} // namespace

TEST_F(CaptureInputs, TheScreenIsTheWholeRootAsItShows)
{
    // On a 1920x1080 screen the window shows its first 20 columns and 20 rows; the remainder lies
    // outside and must neither widen the picture nor disturb it.
    xtest::WindowSpec s = xtest::Spec(1900, 1060, 64, 48); // partly off the screen's corner
    // An override-redirect window is left alone by window managers, so it stays undecorated at
    // exactly the position given.
    s.overrideRedirect = true;
    x.Create(s);
    profile.Input = ImageInput::Screen;
    testsupport::AnswerPrompts prompts;
    ASSERT_TRUE(profile.Capture());
    const auto img = Written();
    // Picture and screen coordinates are the same here: pixel (1905, 1065) is the window's own (5,
    // 5), and everything left of or above the window is backdrop.
    EXPECT_TRUE(PixelsAre(img.get(), 24, 1920, 1080, [&](int px, int py) {
        return px >= 1900 && py >= 1060 ? xtest::Pattern(px - 1900, py - 1060, s.tag) : kBackdrop;
    }));
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(CaptureInputs, AFixedRegionKeepsItsRectangleAndFilteredPicturesBecome32Bits)
{
    xtest::WindowSpec s = xtest::Spec(100, 80, 64, 48);
    s.overrideRedirect = true;
    x.Create(s);
    profile.Input = ImageInput::Region;
    CRegionOptions* region = profile.GetRegionOptions();
    // Method 2 takes the rectangle from the fields below without asking; the last test uses method
    // 1, where the user draws it.
    region->SelectionMethod = 2;
    region->UseStartPosition = 1;
    // The region starts 10 pixels left of and above the window, so a shifted rectangle shows up as
    // a wrong border: picture (10, 10) is the window's (0, 0), and the window fills the remaining
    // 30x20.
    region->StartX = 90;
    region->StartY = 70;
    region->Width = 40;
    region->Height = 30;
    ASSERT_TRUE(profile.Capture());
    const auto img = Written();
    EXPECT_TRUE(PixelsAre(img.get(), 32, 40, 30, [&](int px, int py) {
        const int sx = px + 90, sy = py + 70;
        return sx >= 100 && sy >= 80 ? xtest::Pattern(sx - 100, sy - 80, s.tag) : kBackdrop;
    }));
}

TEST_F(CaptureInputs, TheCursorIsDrawnOnTheBackgroundColourAndAFilterMakesIt32Bits)
{
    x.WarpPointer(500, 400);
    profile.Input = ImageInput::Cursor;
    // The filter shows the order of work: the background colour is laid under the cursor first and
    // the invert effect runs on the result, so the background comes out inverted too.
    profile.Filters->AddFilter(
        std::make_unique<CFilterImage>(effectid::Invert, CreateEffectProcessor(effectid::Invert)));
    ASSERT_TRUE(profile.Capture());
    const auto img = Written();
    ASSERT_NE(img, nullptr);
    // The cell size is asked for and not written as a number, because it depends on the cursor
    // settings of the machine running the test.
    const int cell = x11::GetCursorCellSize();
    EXPECT_EQ(img->Width(), cell);
    EXPECT_EQ(img->Height(), cell);
    // Checked apart from the size because PixelsAre is not used here: the cursor's own shape is
    // not known to the test.
    EXPECT_EQ(img->ColorBits(), 32);
    // The corner far from the cursor's own corner shows the inverted background.
    EXPECT_EQ(img->GetPixelData(cell - 1, cell - 1) & 0xFFFFFF, ~kBackgroundPixel & 0xFFFFFF);
}

TEST_F(CaptureInputs, TheOpenMenusOfTheForegroundProgramWithTheBackgroundAroundThem)
{
    // The program's window covers 100..399 by 100..299 and so lies behind both menus. Copying the
    // menus' bounding box straight from the screen would show this window's pattern in the corners
    // in place of the background colour.
    const Window app = x.Create(xtest::Spec(100, 100, 300, 200));
    // This test starts no window manager, so it sets the root property itself by which one
    // announces the active window.
    x.SetCardinals(x.Root(), "_NET_ACTIVE_WINDOW", {app}, XA_WINDOW);
    // The first menu covers x 150..249 and y 150..209, the second x 240..319 and y 190..239. They
    // overlap in a 10x20 patch, like a submenu opened over its parent.
    xtest::WindowSpec first = xtest::Spec(150, 150, 100, 60);
    first.overrideRedirect = true;
    first.tag = 0x71;
    xtest::WindowSpec second = xtest::Spec(240, 190, 80, 50);
    second.overrideRedirect = true;
    second.tag = 0x72;
    x.Create(first);
    x.Create(second);
    profile.Input = ImageInput::Menu;
    testsupport::AnswerPrompts prompts;
    ASSERT_TRUE(profile.Capture());
    const auto img = Written();
    // The picture is the bounding box of both menus, 170x90, with its origin at screen (150, 150).
    EXPECT_TRUE(PixelsAre(img.get(), 32, 320 - 150, 240 - 150, [&](int px, int py) {
        const int sx = px + 150, sy = py + 150;
        // The second menu is tested first because it was created later and lies on top where the
        // two overlap.
        if (sx >= 240 && sy >= 190)
            return xtest::Pattern(sx - 240, sy - 190, second.tag);
        if (sx < 250 && sy < 210)
            return xtest::Pattern(sx - 150, sy - 150, first.tag);
        // What remains is the box's top right and bottom left corners, which no menu covers.
        return kBackgroundPixel;
    }));
    EXPECT_TRUE(prompts.asked.empty());

    // With no menu open the capture fails and says so.
    x.DeleteProperty(x.Root(), "_NET_ACTIVE_WINDOW");
    // The menu windows are still on the screen; what goes is the foreground program. Moving the
    // focus to the root as well leaves no other window marked as the one in use.
    XSetInputFocus(x.d, x.Root(), RevertToParent, CurrentTime);
    // Xlib buffers its requests. Waiting for the server here makes sure the change has taken
    // effect before the capture looks.
    XSync(x.d, False);
    // This is a real failure and returns false, unlike a cancelled choice or a missing wallpaper,
    // for which Capture() returns true.
    ASSERT_FALSE(profile.Capture());
    ASSERT_EQ(prompts.Of(PromptRequest::MessageBox).size(), 1u);
    EXPECT_EQ(prompts.Of(PromptRequest::MessageBox)[0].text, "Failed to capture menu");
}

TEST_F(CaptureInputs, AChosenFileAndTheClipboardPictureKeepTheirPixels)
{
    // A 32-bit format without alpha, saved as PNG, loses nothing, so the pixels can be compared
    // exactly after the round trip.
    QImage picture(12, 9, QImage::Format_RGB32);
    for (int y = 0; y < 9; ++y)
        for (int px = 0; px < 12; ++px)
            picture.setPixel(px, y, xtest::Pattern(px, y, 0x44));
    const QString path = testsupport::TempPath("chosen.png");
    ASSERT_TRUE(picture.save(path));
    profile.Input = ImageInput::File;
    // Only the file choice gets an answer of its own; other prompts go to SafeAnswer, and prompts
    // records what was asked for the checks below.
    testsupport::AnswerPrompts prompts([&](const PromptRequest& r) {
        return r.kind == PromptRequest::OpenFile ? testsupport::ChooseFile(path) : SafeAnswer(r);
    });
    ASSERT_TRUE(profile.Capture());
    EXPECT_TRUE(PixelsAre(Written().get(), 24, 12, 9,
                          [](int px, int py) { return xtest::Pattern(px, py, 0x44); }));
    ASSERT_EQ(prompts.Of(PromptRequest::OpenFile).size(), 1u);
    EXPECT_TRUE(prompts.Of(PromptRequest::OpenFile)[0].filter.contains("*.png"));

    // A cancelled choice is no failure and writes nothing.
    QDir(testsupport::CaptureFolder()).removeRecursively();
    // Without a function of its own this answerer leaves the file choice cancelled, which is the
    // case wanted here.
    testsupport::AnswerPrompts cancel;
    ASSERT_TRUE(profile.Capture());
    EXPECT_EQ(Written(), nullptr);

    // The folder is still empty after the cancelled capture, so it need not be cleared again
    // before this one.
    QGuiApplication::clipboard()->setImage(picture);
    profile.Input = ImageInput::Clipboard;
    ASSERT_TRUE(profile.Capture());
    EXPECT_TRUE(PixelsAre(Written().get(), 24, 12, 9,
                          [](int px, int py) { return xtest::Pattern(px, py, 0x44); }));
}

TEST_F(CaptureInputs, TheWallpaperFileIsTakenAndWithoutOneNothingIsWritten)
{
    QImage picture(20, 10, QImage::Format_RGB32);
    for (int y = 0; y < 10; ++y)
        for (int px = 0; px < 20; ++px)
            picture.setPixel(px, y, xtest::Pattern(px, y, 0x45));
    const QString path = testsupport::TempPath("wall.png");
    ASSERT_TRUE(picture.save(path));
    // The wallpaper is set through the program's own function, so the test covers both storing the
    // path and finding it again.
    ASSERT_TRUE(SetWallpaper(path));
    profile.Input = ImageInput::Wallpaper;
    testsupport::AnswerPrompts prompts;
    ASSERT_TRUE(profile.Capture());
    EXPECT_TRUE(PixelsAre(Written().get(), 24, 20, 10,
                          [](int px, int py) { return xtest::Pattern(px, py, 0x45); }));
    EXPECT_TRUE(prompts.asked.empty());

    // No wallpaper: said, and no failure.
    QDir(testsupport::CaptureFolder()).removeRecursively();
    // Removing the setting, not the picture file, makes the case of no wallpaper.
    ASSERT_TRUE(RemoveWallpaper());
    ASSERT_TRUE(profile.Capture());
    EXPECT_EQ(Written(), nullptr);
    // The same prompts object serves both captures. It was empty after the first, so the one entry
    // belongs to the second.
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "no wallpaper");
}

TEST_F(CaptureInputs, AnExtendedWindowIsChosenInTheListSizedInItsDialogAndWritten)
{
    const Window target = x.Create(xtest::Spec(300, 200, 120, 90));
    // The title is what the driver looks for in the list of windows, so it must not be shared with
    // another window on the screen.
    XStoreName(x.d, target, "Extended target");
    XSync(x.d, False);
    profile.Input = ImageInput::ExtendedWindow;
    CExtendedWindowOptions* options = profile.GetExtendedWindowOptions();
    // With these two values the capture first asks for the window and then opens the size dialog;
    // the check of seen below relies on both appearing.
    options->SelectExtendedWindow = 0;
    options->PreviewExtendedWindow = 1;
    // The window prompts are answered by the program's window dialogs, driven below.
    SetPromptAnswerer(WindowDialogAnswerer(SetPromptAnswerer({})));
    // Holds the titles already dealt with, in order. It keeps the repeating timer from handling a
    // dialog twice and is compared at the end to prove that both dialogs came.
    QStringList seen;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Ticks also arrive before a dialog is up, while one is closing and after it has been
        // handled; these do nothing and the next tick looks again.
        if (!d || !d->isVisible() || seen.contains(d->windowTitle()))
            return;
        if (d->windowTitle() == "Select Window") {
            // Each row's selection is set to whether its title matches, which also takes away a
            // selection the dialog made on opening.
            auto* list = d->findChild<QTreeWidget*>();
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                list->topLevelItem(i)->setSelected(list->topLevelItem(i)->text(0) == "Extended target");
            // Noted before the click, because the click may run events and let the timer fire
            // again while this dialog is still up.
            seen << d->windowTitle();
            // The first push button found is taken for the one that accepts, so this step depends
            // on the order of the dialog's buttons.
            d->findChildren<QPushButton*>().first()->click();
        } else if (d->windowTitle() == "Capture Extended Window") {
            // An empty first label makes the function return without noting the title, so the
            // dialog is tried again 50 ms later.
            auto* label = d->findChild<QLabel*>();
            if (!label || label->text().isEmpty())
                return; // the first preview is still being made
            for (QLineEdit* e : d->findChildren<QLineEdit*>()) {
                if (e->accessibleName() == "Width")
                    e->setText("240");
                if (e->accessibleName() == "Height")
                    e->setText("130");
            }
            // The typed size is applied through the preview button before OK is pressed; hence two
            // separate passes over the buttons.
            for (QPushButton* b : d->findChildren<QPushButton*>())
                if (b->accessibleName() == "Update Preview")
                    b->click();
            seen << d->windowTitle();
            for (QPushButton* b : d->findChildren<QPushButton*>())
                if (b->accessibleName() == "OK")
                    b->click();
        }
    });
    // The timer has to run before Capture(), which returns only after the dialogs have closed; the
    // ticks come from the dialogs' own event loops.
    driver.start(50);
    ASSERT_TRUE(profile.Capture());
    driver.stop();
    EXPECT_EQ(seen, (QStringList{"Select Window", "Capture Extended Window"}));
    // The window is larger than its 120x90 pattern, which therefore repeats: pixel (130, 100) is
    // the pattern's (10, 10). A capture at the old size would fail on the size already.
    EXPECT_TRUE(PixelsAre(Written().get(), 24, 240, 130, [](int px, int py) {
        return xtest::Pattern(px % 120, py % 90, 0x11);
    }));
    // The window is back at its own size.
    XWindowAttributes a;
    // Asked from the X server and not from the dialog, so it is the window's real size after the
    // capture.
    ASSERT_TRUE(XGetWindowAttributes(x.d, target, &a));
    EXPECT_EQ(a.width, 120);
    EXPECT_EQ(a.height, 90);
}

// The program input: a program file is chosen, its pictures are written into a folder of their
// own and listed; the chosen one is the capture, and the folder goes with the dialog.
TEST_F(CaptureInputs, AProgramFilesPictureIsChosenInTheListAndWritten)
{
    using testsupport::PackedBitmap;
    // Rows are stored bottom-up with the bytes in the order blue, green, red. Four pixels of three
    // bytes make 12, already a multiple of four, so the rows need no padding.
    QByteArray pixels;
    for (int row = 0; row < 3; ++row) // bottom-up, 12 bytes a row
        for (int px = 0; px < 4; ++px)
            pixels.append(char(0x40 + px)).append(char(0x50 + row)).append('\x60');
    // An icon's header gives twice its height, 32 for 16 rows, because a mask follows the colours.
    // The 16 palette entries take 64 bytes, the 4-bit colours 16 x 8 = 128 and the mask, padded to
    // 4 bytes a row, 64.
    const QByteArray icon = PackedBitmap(16, 32, 4, QByteArray(64, '\x33'),
                                         QByteArray(128, '\x12') + QByteArray(64, '\0'), 0);
    // The space in the name is deliberate test data: the folder for the pictures is named after
    // the file without its extension, as checked below.
    const QString program = testsupport::TempPath("Sample Tool.exe");
    // QSaveFile puts the file in place only at commit(), so the capture must not start before that
    // succeeds.
    QSaveFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One entry has just the number 7 and the other the name LOGO. The list is expected to show
    // the first by its number and the second by its name.
    file.write(testsupport::BuildProgramFile({{3, 7, {}, {icon}}, {2, 0, "LOGO", {PackedBitmap(4, 3, 24, {}, pixels, 36)}}}));
    ASSERT_TRUE(file.commit());

    profile.Input = ImageInput::Program;
    testsupport::AnswerPrompts prompts([&](const PromptRequest& r) {
        return r.kind == PromptRequest::OpenFile ? testsupport::ChooseFile(program) : SafeAnswer(r);
    });
    QStringList listed;
    QString folderShown;
    // Registered before Capture(), because the dialog is modal and the call does not return until
    // it closes. The assertions inside leave only this callback, not the test.
    testsupport::OnNextModal(
        [&](QDialog* d) {
            ASSERT_EQ(d->windowTitle(), "Capture from Program File");
            auto* dialog = dynamic_cast<CDlgInputProgram*>(CWnd::FromHandle(d));
            ASSERT_NE(dialog, nullptr);
            CIEShellListCtrl* list = dialog->GetFileList();
            ASSERT_NE(list, nullptr);
            // The dialog opens with its first row selected; that is cleared so that LOGO.bmp alone
            // is chosen.
            list->DeselectAll();
            for (int i = 0; i < list->GetItemCount(); ++i) {
                listed << list->GetItemText(i, 0);
                if (listed.back() == "LOGO.bmp")
                    list->SetCurSel(i);
            }
            // Read while the dialog is open: the folder is removed with it, and its path is needed
            // afterwards to check that.
            for (QLineEdit* e : d->findChildren<QLineEdit*>())
                if (e->accessibleName() == "Capture Folder")
                    folderShown = e->text();
            d->grab().save(testsupport::ArtifactPath("capture-from-program-file.png"));
            for (QPushButton* b : d->findChildren<QPushButton*>())
                if (b->accessibleName() == "OK")
                    b->click();
        },
        30000);
    ASSERT_TRUE(profile.Capture());
    EXPECT_EQ(listed, (QStringList{"7.ico", "LOGO.bmp"}));
    EXPECT_TRUE(folderShown.endsWith("/Quorvex Resource Extract/Sample Tool")) << folderShown.toStdString();
    // An empty text is ruled out as well, since it would mean the folder's name was never read and
    // the check for its removal proved nothing.
    EXPECT_FALSE(folderShown.isEmpty() || QDir(folderShown).exists());
    ASSERT_EQ(prompts.Of(PromptRequest::OpenFile).size(), 1u);
    EXPECT_TRUE(prompts.Of(PromptRequest::OpenFile)[0].filter.contains("*.exe;*.dll;*.ocx;*.cpl"));
    // The rows come back top-down, so y = 0 is stored row 2: pixel (1, 0) is 0x605000 + 0x200 +
    // 0x40 + 1 = 0x605241.
    EXPECT_TRUE(PixelsAre(Written().get(), 24, 4, 3, [](int px, int py) {
        return 0x605000u + uint32_t(2 - py) * 0x100 + 0x40 + uint32_t(px);
    }));

    // Nothing chosen in the list: no picture, no file, no failure.
    QDir(testsupport::CaptureFolder()).removeRecursively();
    listed.clear();
    QTimer none;
    // No record of handled dialogs is needed here: clearing the selection and pressing OK can be
    // repeated until the dialog is gone.
    QObject::connect(&none, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (d && d->isVisible() && d->windowTitle() == "Capture from Program File") {
            // The user takes the first row's selection away.
            if (auto* dialog = dynamic_cast<CDlgInputProgram*>(CWnd::FromHandle(d)))
                dialog->GetFileList()->DeselectAll();
            for (QPushButton* b : d->findChildren<QPushButton*>())
                if (b->accessibleName() == "OK")
                    b->click();
        }
    });
    none.start(50);
    ASSERT_TRUE(profile.Capture());
    none.stop();
    EXPECT_EQ(Written(), nullptr);
    // The same program file gives the same folder name, so the path read in the first run serves
    // here too.
    EXPECT_FALSE(QDir(folderShown).exists());
}

namespace {

// An HTTP server on the loopback interface with canned answers by path, on its own thread.
class CannedServer
{
public:
    explicit CannedServer(std::map<QByteArray, QByteArray> answers) : m_answers(std::move(answers))
    {
        // The constructor leaves the port at 0 when the socket cannot be set up, and no thread is
        // started; tests check Port() before they use the server.
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves the port at 0, which lets the system pick a free one;
        // getsockname then reads which it was. Test runs side by side therefore don't compete for
        // a fixed port.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (bind(m_socket, reinterpret_cast<sockaddr*>(&a), len) != 0 || listen(m_socket, 4) != 0
            || getsockname(m_socket, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        m_port = ntohs(a.sin_port);
        // Started last, when the port is known and the members, including those declared after the
        // thread, have been constructed.
        m_thread = std::thread([this] { Serve(); });
    }
    ~CannedServer()
    {
        // The order matters: raise the flag, wait for the thread, then close the socket. Closing
        // first would leave Serve() polling a descriptor that may already belong to something
        // else.
        m_stop = true;
        // The thread was never started if the constructor returned early, and joining it then
        // would throw.
        if (m_thread.joinable())
            m_thread.join();
        close(m_socket);
    }
    int Port() const { return m_port; }
    // Returns a copy made under the lock, because the server thread may append while the test
    // reads.
    QList<QByteArray> Requests()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

private:
    // Serves one connection at a time: read the request, record it, send the canned answer, hold
    // the line if the path asks for it, close. Requests are therefore recorded in the order they
    // are served, which tests use to index them.
    void Serve()
    {
        while (!m_stop) {
            pollfd p{m_socket, POLLIN, 0};
            // The short wait lets the loop look at m_stop about every 50 ms; a plain accept()
            // could block the destructor for good.
            if (poll(&p, 1, 50) <= 0)
                continue;
            const int c = accept(m_socket, nullptr, nullptr);
            if (c < 0)
                continue;
            // Reading gives up after 2 seconds without data, so a client that connects and stays
            // silent cannot hold the thread.
            timeval limit{2, 0};
            setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            QByteArray request;
            char buf[1024];
            ssize_t n = 0;
            // The blank line ends the headers, and no body is read. The loop also ends on a closed
            // connection or the time limit, and what had arrived by then is still recorded.
            while (!request.contains("\r\n\r\n") && (n = recv(c, buf, sizeof buf, 0)) > 0)
                request.append(buf, n);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_requests << request;
            }
            // The request line is "GET /path HTTP/1.1", so the second word is the path. A request
            // without one yields an empty path and gets the 404.
            const QByteArray path = request.split(' ').value(1);
            const auto it = m_answers.find(path);
            const QByteArray answer = it != m_answers.end() ? it->second
                                                            : QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
            // MSG_NOSIGNAL turns writing to a client that has hung up into an error. Without it
            // SIGPIPE would end the whole test program, for instance when the client breaks off
            // the oversized body.
            send(c, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL);
            // A server that stops after its headers (or sends nothing at all) holds the
            // connection until the client gives up on it; one that drips sends a byte every half
            // second meanwhile.
            const bool drip = path.startsWith("/drip");
            // At most 400 waits of 50 ms, about 20 seconds, and less if the client leaves or the
            // server is being destroyed.
            for (int held = 0; (path.startsWith("/stall") || drip) && held < 400 && !m_stop; ++held) {
                pollfd hangUp{c, POLLIN, 0};
                // The socket becomes readable when the client closes; recv returning 0 or less
                // tells that apart from further data, which is dropped.
                if (poll(&hangUp, 1, 50) > 0 && recv(c, buf, sizeof buf, 0) <= 0)
                    break;
                // Every tenth wait sends one byte, so two bytes a second: enough to keep the
                // connection active, far too little to count as progress.
                if (drip && held % 10 == 9 && send(c, "x", 1, MSG_NOSIGNAL) != 1)
                    break;
            }
            // Closing is also what marks the end of the body for answers sent without a
            // Content-Length.
            close(c);
        }
    }

    // Not changed after the thread starts, so it is read without the lock.
    std::map<QByteArray, QByteArray> m_answers;
    int m_socket = -1;
    int m_port = 0;
    // Atomic because the destructor sets it on one thread while Serve() reads it on another.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    // Guards m_requests, the one container that both threads use while the server runs.
    std::mutex m_mutex;
    QList<QByteArray> m_requests;
};

} // namespace

// The URL input: the address typed into its dialog is fetched and read as the type its extension
// names, else as its Content-Type names; an empty answer, a server that cannot be reached, an
// error status, a body over 64 MiB, a server gone silent, a redirect to a local file and what is
// no picture write nothing, each with its message.
TEST_F(CaptureInputs, AnAddressIsFetchedAndReadByItsExtension)
{
    // Builds the text for a transfer that is too slow. Its "2 seconds" follows the StallSeconds
    // value set below, so the two have to be changed together.
    const auto Slow = [](const QString& address) {
        return "The server sent less than 1024 bytes a second for 2 seconds; the transfer was "
               "ended: " + address;
    };
    QImage picture(10, 6, QImage::Format_RGB32);
    for (int y = 0; y < 6; ++y)
        for (int px = 0; px < 10; ++px)
            picture.setPixel(px, y, xtest::Pattern(px, y, 0x46));
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(picture.save(&buffer, "PNG"));
    }
    const QByteArray sized = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: "
                             + QByteArray::number(png.size()) + "\r\n\r\n" + png;
    // No length: the body ends with the connection.
    const QByteArray unsized = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + png;
    // Paths are matched exactly, case included. The huge body is 70 MiB without a length, so the
    // client has to count what arrives; the stalled one promises 100 bytes and sends none; the
    // dripping one promises 100000, which at two bytes a second would take hours.
    CannedServer server({{"/pics/sample.png", sized},
                         {"/pics/unsized.PNG", unsized},
                         {"/", sized},
                         {"/empty.png", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"},
                         {"/gone.png", "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno!"},
                         {"/broken.png", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n"},
                         {"/huge.png", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + QByteArray(70 << 20, 'x')},
                         {"/stall.png", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n"},
                         {"/drip.png", "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n"},
                         {"/local.png", "HTTP/1.1 302 Found\r\nLocation: file:///etc/hostname\r\nContent-Length: 0\r\n\r\n"},
                         {"/notes.txt", "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n\r\nhello"}});
    // This is a static setting shared by later tests in the same process. It is shortened so that
    // the two slow cases take seconds, and set back after the loop.
    DlgURL::StallSeconds = 2;
    ASSERT_GT(server.Port(), 0);
    // A port nobody listens on.
    int refusedPort = 0;
    {
        // The server is created to obtain a free port and destroyed at the end of the block, so
        // the number is valid but connections to it are refused.
        CannedServer gone({});
        refusedPort = gone.Port();
    }
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(server.Port());
    profile.Input = ImageInput::Url;

    // An empty message means that no prompt may appear. It is thus possible to expect neither a
    // file nor a message, as for the empty answer.
    struct Case
    {
        const char* what;
        QString address;
        bool written;
        QString message;
    } cases[] = {
        {"with a length", base + "/pics/sample.png", true, ""},
        {"without a length, extension in capitals", base + "/pics/unsized.PNG", true, ""},
        {"no extension: the root object, by its Content-Type", base, true, ""},
        {"empty answer", base + "/empty.png", false, ""},
        {"no server", QStringLiteral("http://127.0.0.1:%1/a.png").arg(refusedPort), false,
         "cannot connect to remote server."},
        {"no local files", "file:///etc/hostname.png", false,
         "file:///etc/hostname.png is not an http, https or ftp address; only a file on a server "
         "can be captured from a URL (a file on this computer is opened with the file input)."},
        {"no address", "http://", false, "http:// is not a valid address."},
        {"404", base + "/gone.png", false, "The server answered with status 404 for " + base + "/gone.png."},
        {"500", base + "/broken.png", false, "The server answered with status 500 for " + base + "/broken.png."},
        {"a 70 MiB body", base + "/huge.png", false,
         "The file at " + base + "/huge.png is larger than 64 MiB; the transfer was ended."},
        {"a stall after the headers", base + "/stall.png", false, Slow(base + "/stall.png")},
        {"two bytes a second", base + "/drip.png", false, Slow(base + "/drip.png")},
        {"a redirect to a local file", base + "/local.png", false,
         "The server sent the request on to an address that cannot be downloaded: file:///etc/hostname"},
        {"no picture", base + "/notes.txt", false,
         base + "/notes.txt is neither a web page nor a picture the program can read (the server "
                "calls it \"text/plain\")."},
    };
    // The order of the cases counts: the requests are checked by index after the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's picture, which Written() would otherwise return for a case
        // that writes nothing.
        QDir(testsupport::CaptureFolder()).removeRecursively();
        testsupport::AnswerPrompts prompts;
        // Proves that the dialog was shown; a failed assertion in the callback ends the callback
        // alone and would not stop the test.
        QDialog* served = nullptr;
        testsupport::OnNextModal(
            [&](QDialog* d) {
                ASSERT_EQ(d->windowTitle(), "Capture from URL");
                served = d;
                for (QLineEdit* e : d->findChildren<QLineEdit*>())
                    if (e->accessibleName() == "URL")
                        e->setText(c.address);
                // One screenshot is enough, so it is taken for the first case.
                if (&c == &cases[0])
                    d->grab().save(testsupport::ArtifactPath("capture-from-url.png"));
                for (QPushButton* b : d->findChildren<QPushButton*>())
                    if (b->accessibleName() == "Capture")
                        b->click();
            },
            30000);
        ASSERT_TRUE(profile.Capture());
        ASSERT_NE(served, nullptr);
        if (c.written)
            EXPECT_TRUE(PixelsAre(Written().get(), 24, 10, 6,
                                  [](int px, int py) { return xtest::Pattern(px, py, 0x46); }));
        else
            EXPECT_EQ(Written(), nullptr);
        if (c.message.isEmpty())
            EXPECT_TRUE(prompts.asked.empty());
        else {
            ASSERT_EQ(prompts.asked.size(), 1u);
            EXPECT_EQ(prompts.asked[0].text, c.message) << prompts.asked[0].text.toStdString();
        }
    }
    DlgURL::StallSeconds = 30;
    const QList<QByteArray> requests = server.Requests();
    // Of the 14 cases three never reach this server: the refused port, the file address and the
    // empty address. The 11 left also show that nothing was fetched twice.
    ASSERT_EQ(requests.size(), 11);
    EXPECT_TRUE(requests[0].startsWith("GET /pics/sample.png HTTP/1.1\r\n"));
    EXPECT_TRUE(requests[0].contains("Cache-Control: no-cache"));
    // The third case's address has no path at all, and the request must then ask for "/".
    EXPECT_TRUE(requests[2].startsWith("GET / HTTP/1.1\r\n"));
}

// A server that answers nothing: the dialog keeps answering while it waits, and Cancel ends it
// at once, with no message and no file.
TEST_F(CaptureInputs, CancelEndsAnAddressThatNeverAnswersAtOnceAndTheWindowKeepsAnswering)
{
    // The path begins with /stall, so the server keeps the connection open after sending its empty
    // answer: no status line and no headers ever arrive.
    CannedServer server(std::map<QByteArray, QByteArray>{{"/stall-silent.png", QByteArray()}});
    ASSERT_GT(server.Port(), 0);
    profile.Input = ImageInput::Url;
    testsupport::AnswerPrompts prompts;
    QDialog* served = nullptr;
    QPushButton* cancel = nullptr;
    testsupport::OnNextModal(
        [&](QDialog* d) {
            served = d;
            for (QLineEdit* e : d->findChildren<QLineEdit*>())
                if (e->accessibleName() == "URL")
                    e->setText(QStringLiteral("http://127.0.0.1:%1/stall-silent.png").arg(server.Port()));
            QPushButton* capture = nullptr;
            // Both buttons are looked up before Capture is clicked, because the timer below needs
            // the Cancel pointer once the transfer is running.
            for (QPushButton* b : d->findChildren<QPushButton*>()) {
                if (b->accessibleName() == "Cancel")
                    cancel = b;
                if (b->accessibleName() == "Capture")
                    capture = b;
            }
            ASSERT_NE(capture, nullptr);
            capture->click();
        },
        30000);
    // The event loop's longest gap, counted tick by tick, while the server holds the request;
    // after twenty ticks past the request, Cancel.
    QElapsedTimer sinceTick, sinceCancel;
    qint64 longestGap = 0;
    int ticksAfterRequest = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        // Nothing is counted until the server has recorded the request, or after Cancel, so the
        // gaps measured fall within the wait for the answer.
        if (server.Requests().isEmpty() || sinceCancel.isValid())
            return;
        // The first tick only starts the clock; from then on restart() returns the time since the
        // previous tick and begins the next gap.
        if (sinceTick.isValid())
            longestGap = std::max(longestGap, sinceTick.restart());
        else
            sinceTick.start();
        if (cancel && ++ticksAfterRequest == 20) {
            // Started before the click, so the time the click handler itself takes is included;
            // being valid, it also stops further counting.
            sinceCancel.start();
            cancel->click();
        }
    });
    ticks.start(5);
    ASSERT_TRUE(profile.Capture());
    // Read directly after Capture() returns. The value -1 marks a Cancel that was never pressed,
    // which would otherwise pass the upper limit below.
    const qint64 cancelToClosed = sinceCancel.isValid() ? sinceCancel.elapsed() : -1;
    ticks.stop();
    ASSERT_NE(served, nullptr);
    // Exactly one request: the client did not try again while it waited or after the cancel.
    ASSERT_EQ(server.Requests().size(), 1);
    EXPECT_GE(cancelToClosed, 0) << "Cancel was never pressed";
    // Not a second of curl's own for the worker to see the abort.
    EXPECT_LT(cancelToClosed, 500);
    // A loop held by the transfer would show no tick until the server let go (20 s); under heavy
    // load a tick may come a few hundred ms late.
    EXPECT_GT(ticksAfterRequest, 19);
    EXPECT_LT(longestGap, 500);
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(Written(), nullptr);
}

namespace {

// The scanner library with only its "test" backend, set up by the lines of its test.conf.
void ConfigureTestScanner(const QByteArray& testConf)
{
    // A directory of the test's own keeps the machine's scanner settings out of it.
    const QString dir = testsupport::TempPath("sane");
    QDir().mkpath(dir);
    QFile dll(dir + "/dll.conf");
    ASSERT_TRUE(dll.open(QIODevice::WriteOnly));
    // dll.conf names the backends SANE loads. With this one line, scanners attached to the machine
    // are not offered and the list of sources is predictable.
    dll.write("test\n");
    dll.close();
    QFile test(dir + "/test.conf");
    ASSERT_TRUE(test.open(QIODevice::WriteOnly));
    // One device and an area of 20 x 10 mm at 50 dots an inch are common to the scanner tests; the
    // caller adds the mode, depth and kind of picture.
    test.write("number_of_devices 1\nresolution 50.0\ntl_x 0.0\ntl_y 0.0\nbr_x 20.0\nbr_y 10.0\n" + testConf);
    test.close();
    // SANE reads this variable when it loads its configuration, so the helper has to run before
    // the capture touches the scanner library.
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(dir));
}

} // namespace

// The scanner input: the named source scans one picture, which is written; a source that is not
// there lets the user choose, and cancelling that writes nothing.
TEST_F(CaptureInputs, TheScannerInputScansFromTheNamedOrChosenSource)
{
    ConfigureTestScanner("mode Color\ndepth 8\nthree-pass false\ntest-picture \"Solid white\"\n");
    profile.Input = ImageInput::Twain;
    profile.GetTWAINOptions()->UseNamedSource = 1;
    // SANE device names are the backend's name, a colon and the device: the test backend's first
    // one.
    profile.GetTWAINOptions()->SourceName = "test:0";
    testsupport::AnswerPrompts prompts;
    ASSERT_TRUE(profile.Capture());
    const auto img = Written();
    ASSERT_NE(img, nullptr);
    // 20 x 10 mm at 50 dots an inch.
    EXPECT_NEAR(img->Width(), 39, 1);
    // 20 mm is 20 / 25.4 x 50 = 39.4 dots and 10 mm is 19.7; the tolerance of one allows for
    // rounding either way.
    EXPECT_NEAR(img->Height(), 20, 1);
    // The size was checked above, so the picture's own width and height are passed and just the
    // depth and the white pixels are tested.
    EXPECT_TRUE(PixelsAre(img.get(), 24, img->Width(), img->Height(), [](int, int) { return 0xFFFFFFu; }));
    EXPECT_TRUE(prompts.asked.empty());

    QDir(testsupport::CaptureFolder()).removeRecursively();
    profile.GetTWAINOptions()->SourceName = "gone:0";
    QStringList offered;
    testsupport::OnNextModal(
        [&](QDialog* d) {
            ASSERT_EQ(d->windowTitle(), "Select Source");
            auto* list = d->findChild<QListWidget*>();
            // The device name is kept in the item's user data, apart from the text shown to the
            // user.
            for (int i = 0; i < list->count(); ++i)
                offered << list->item(i)->data(Qt::UserRole).toString();
            d->reject();
        },
        30000);
    // Cancelling the choice of source is no failure, so the result is true although nothing is
    // written.
    ASSERT_TRUE(profile.Capture());
    EXPECT_EQ(offered, QStringList{"test:0"});
    EXPECT_EQ(Written(), nullptr);
    EXPECT_TRUE(prompts.asked.empty());
}

// A picture sent in three passes cannot be read: said, and nothing written.
TEST_F(CaptureInputs, AScanThatCannotBeReadIsSaidAndWritesNothing)
{
    // The same colour setup as the scan that works, except for the three passes, so the failure
    // can be put down to that setting.
    ConfigureTestScanner("mode Color\ndepth 8\nthree-pass true\n");
    profile.Input = ImageInput::Twain;
    profile.GetTWAINOptions()->UseNamedSource = 1;
    profile.GetTWAINOptions()->SourceName = "test:0";
    testsupport::AnswerPrompts prompts;
    ASSERT_TRUE(profile.Capture());
    EXPECT_EQ(Written(), nullptr);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.startsWith("test:0 could not scan: ")) << prompts.asked[0].text.toStdString();
}

TEST_F(CaptureInputs, AScrolledWindowIsStitchedIntoOnePictureOfItsWholeContent)
{
    // The active window is known through a window manager; the helper returns an empty text on
    // success and the reason otherwise.
    ASSERT_EQ(testsupport::StartWindowManager(), "");
    // The content is seven and a half views tall, so the picture has to be joined from several
    // overlapping steps.
    const int contentWidth = 300, contentHeight = 1500, viewHeight = 200;
    QScrollArea area;
    testsupport::SetUpScrollingLines(area, contentWidth, contentHeight, viewHeight);
    area.move(200, 150);
    area.show();
    // Openbox stacks its frames under the backdrop that was there before it.
    XLowerWindow(x.d, backdrop);
    XSync(x.d, False);
    area.verticalScrollBar()->setValue(500); // mid-document: the capture starts from the top
    area.activateWindow();
    QElapsedTimer waited;
    waited.start();
    // The window belongs to this process, so its events must be processed while waiting for the
    // window manager to activate it; after 5 seconds the assertion below reports the failure.
    while (x11::GetForegroundWindow() != x11::WindowId(area.winId()) && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(x11::GetForegroundWindow(), x11::WindowId(area.winId()));

    profile.Input = ImageInput::Window;
    CWindowOptions* window = profile.GetWindowOptions();
    window->SelectionMethod = 3; // the active window
    window->ClientArea = 1;
    window->AutoScroll.AutoScrollMethod = 1;
    window->AutoScroll.StartingPosition = 1;
    // The longest wait for a step to show (the capture goes on as soon as it shows). On two busy
    // processors this window drew the first notches towards the top later than 20 ms, and three
    // notches that showed nothing were taken for the top.
    window->AutoScroll.WindowScrollDelay = 2000;
    testsupport::AnswerPrompts prompts;
    ASSERT_TRUE(profile.Capture());
    EXPECT_TRUE(prompts.asked.empty());

    // The whole content once, in order: every row where the lines put it (the scroll bar's
    // column, stitched from its moving thumb, is not compared).
    const auto img = Written();
    ASSERT_TRUE(img);
    // Saved before the comparisons, so the picture is there to look at when one of them fails.
    img->Save(QFile::encodeName(testsupport::ArtifactPath("scrolling-capture.png")).constData());
    // The width includes the vertical scroll bar, while the height is the content's and not the
    // view's.
    ASSERT_EQ(img->Width(), area.width());
    ASSERT_EQ(img->Height(), contentHeight);
    // Fatal on purpose: the first wrong pixel ends the test, where a shifted strip could otherwise
    // report hundreds of thousands.
    for (int y = 0; y < contentHeight; ++y)
        for (int px = 0; px < contentWidth; ++px)
            ASSERT_EQ(img->GetPixelData(px, y) & 0xFFFFFF, testsupport::LinePixel(px, y))
                << "pixel (" << px << ", " << y << ")";
    // The window is left at its end: the notch back that showed the end is sent back again (it
    // reaches this process's window once its events are read).
    QElapsedTimer settling;
    settling.start();
    while (area.verticalScrollBar()->value() != area.verticalScrollBar()->maximum() &&
           settling.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(area.verticalScrollBar()->value(), area.verticalScrollBar()->maximum());
}

TEST_F(CaptureInputs, AWindowScrolledBothWaysIsJoinedFromItsColumnsOfStrips)
{
    ASSERT_EQ(testsupport::StartWindowManager(), "");
    // Small enough for a few steps, yet larger than the view in both directions, so that strips
    // have to be joined side by side as well as downwards.
    const int contentWidth = 360, contentHeight = 300;
    QScrollArea area;
    testsupport::SetUpScrollingLines(area, contentWidth, contentHeight, 180, 236);
    area.move(200, 150);
    area.show();
    XLowerWindow(x.d, backdrop);
    XSync(x.d, False);
    area.activateWindow();
    QElapsedTimer waited;
    waited.start();
    while (x11::GetForegroundWindow() != x11::WindowId(area.winId()) && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(x11::GetForegroundWindow(), x11::WindowId(area.winId()));

    profile.Input = ImageInput::Window;
    CWindowOptions* window = profile.GetWindowOptions();
    window->SelectionMethod = 3;
    window->ClientArea = 1;
    // Method 3 scrolls both ways; the test above uses 1 for scrolling down alone.
    window->AutoScroll.AutoScrollMethod = 3;
    window->AutoScroll.StartingPosition = 0;
    window->AutoScroll.WindowScrollDelay = 20;
    testsupport::AnswerPrompts prompts;
    ASSERT_TRUE(profile.Capture());
    EXPECT_TRUE(prompts.asked.empty());

    // As wide as the content plus the vertical scroll bar, as tall as the first strip: the
    // content plus the horizontal scroll bar.
    const auto img = Written();
    ASSERT_TRUE(img);
    img->Save(QFile::encodeName(testsupport::ArtifactPath("scrolling-capture-both.png")).constData());
    // The thickness of the bars depends on the Qt style, so it is measured as the window's size
    // less that of its viewport.
    const int bar = area.width() - area.viewport()->width();
    const int hbar = area.height() - area.viewport()->height();
    ASSERT_EQ(img->Width(), contentWidth + bar);
    ASSERT_EQ(img->Height(), contentHeight + hbar);
    // The bars' column and row are left out of the comparison, as their look depends on the style.
    for (int y = 0; y < contentHeight; ++y)
        for (int px = 0; px < contentWidth; ++px)
            ASSERT_EQ(img->GetPixelData(px, y) & 0xFFFFFF, testsupport::LinePixel(px, y))
                << "pixel (" << px << ", " << y << ")";
}

TEST_F(CaptureInputs, ADrawnRegionIsExplainedFirstUntilTheUserSilencesTheNotice)
{
    xtest::WindowSpec s = xtest::Spec(100, 80, 64, 48);
    s.overrideRedirect = true;
    x.Create(s);
    profile.Input = ImageInput::Region;
    // Method 1 lets the user draw the region on the screen, so no coordinates are set here.
    profile.GetRegionOptions()->SelectionMethod = 1;

    // Acts on the live screen once the pick's overlay is up, from the pick's own event loop.
    std::vector<std::function<void()>> steps;
    QTimer driver;
    QElapsedTimer waited;
    // Performs one step per tick, 50 ms apart, and only while the overlay is up. Ticks that arrive
    // while the notice is shown therefore use up no step.
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (steps.empty())
            return;
        // A way out: without the Esc a pick that never ends would keep Capture() from returning
        // and hang the test run.
        if (waited.elapsed() > 5000) {
            ADD_FAILURE() << "the pick did not come or did not end";
            steps.clear();
            x.Key(XK_Escape, true);
            x.Key(XK_Escape, false);
            return;
        }
        if (!GetSelectionOverlay())
            return;
        steps.front()();
        steps.erase(steps.begin());
    });
    // Returns an action to be run later, so the position is copied into it, while the connection
    // is held by reference to the fixture's member.
    auto ctrlClickAt = [&](int px, int py) {
        return [&x = x, px, py] {
            x.WarpPointer(px, py);
            // Control has to be down for both the press and the release of the button, and is let
            // go afterwards so that it does not affect the next step.
            x.Key(XK_Control_L, true);
            XTestFakeButtonEvent(x.d, 1, True, CurrentTime);
            XTestFakeButtonEvent(x.d, 1, False, CurrentTime);
            x.Key(XK_Control_L, false);
        };
    };
    // Only prepares the steps and starts the clock and timer; the capture that uses them has to be
    // called right after.
    auto pick = [&](std::vector<std::function<void()>> actions) {
        steps = std::move(actions);
        waited.start();
        driver.start(50);
    };

    // The first time: the notice, silenced by the user; then two Ctrl+clicks draw the region.
    bool overlayBeforeNotice = false;
    testsupport::AnswerPrompts first([&](const PromptRequest& r) {
        // Noted at the moment of the prompt, as the overlay comes up later and a check after the
        // capture could not tell the order.
        overlayBeforeNotice = GetSelectionOverlay() != nullptr;
        PromptAnswer a;
        a.result = IDOK;
        // Stands for the user ticking the box; the second capture below depends on this having
        // been remembered.
        a.dontAskAgain = true;
        return a;
    });
    // The corners (110, 90) and (150, 120) give a region of 40x30 that lies 10 pixels inside the
    // window both ways, so picture (0, 0) is the window's (10, 10).
    pick({ctrlClickAt(110, 90), ctrlClickAt(150, 120)});
    ASSERT_TRUE(profile.Capture());
    ASSERT_EQ(first.asked.size(), 1u);
    const PromptRequest& notice = first.asked.front();
    EXPECT_EQ(notice.kind, PromptRequest::MessageBox);
    EXPECT_TRUE(notice.offerDontAskAgain);
    EXPECT_TRUE(notice.text.contains("Ctrl+Click")) << notice.text.toStdString();
    EXPECT_FALSE(overlayBeforeNotice);
    EXPECT_TRUE(PixelsAre(Written().get(), 24, 40, 30, [&](int px, int py) {
        return xtest::Pattern(px + 10, py + 10, s.tag);
    }));

    // Silenced: the pick comes at once; Esc cancels it and nothing more is written.
    testsupport::AnswerPrompts second;
    pick({[&] {
        x.Key(XK_Escape, true);
        x.Key(XK_Escape, false);
    }});
    profile.Capture();
    // The Esc step is removed once it has run, so an empty list shows that the overlay came up.
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(second.asked.empty());
    // The folder was not cleared in between: the one file is the first pick's, and the cancelled
    // pick added none.
    EXPECT_EQ(QDir(testsupport::CaptureFolder()).entryList({"*.png"}, QDir::Files).size(), 1);
}
