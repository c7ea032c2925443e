// The shell file lists in the running program: the capture window's Profile List shows the
// profiles folder as the profiles' pictures, follows a profile copied in, and a double click opens one in the
// capture view; Resource Extract shows the pictures inside a program file as thumbnails.

#include "capture/CImageCapture.h"
#include "platform/registry/AppProfile.h"
#include "tests/common/AccessibilityBus.h"
#include "tests/common/ProgramFileBuilder.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

// Xlib last: its macros clash with the names above.
#include "tests/app/TipsAtStart.h"
#include "tests/app/ProgramDriving.h"
#include <X11/keysym.h>

namespace {

constexpr Window kNone = xtest::kNoWindow;
using testsupport::ArtifactPath;
using xtest::Poll;

std::string TitleOf(xtest::Desktop& desk, Window w)
{
    char* name = nullptr;
    std::string title;
    if (XFetchName(desk.d, w, &name) && name)
        title = name;
    if (name)
        XFree(name);
    return title;
}

Window CaptureFrame(xtest::Desktop& desk)
{
    return desk.Find(desk.x.Root(), [&](Window w) {
        return TitleOf(desk, w).find("Quorvex") != std::string::npos && desk.x.MapState(w) == IsViewable;
    });
}

// The pictures of the image profiles at the window's bottom: 80 x 60, a red gradient from
// 0xA00000 at the top to 0x500000 at the bottom (the selected one tinted), found by their
// top-left corners.
QList<QPoint> Thumbnails(const QImage& shot)
{
    const auto near = [](QColor a, QColor b, int redDrop) {
        return std::abs(a.red() - redDrop - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6 &&
               std::abs(a.blue() - b.blue()) <= 6;
    };
    QList<QPoint> found;
    for (int y = std::max(1, shot.height() - 200); y + 59 < shot.height(); ++y)
        for (int x = 1; x + 80 < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.red() - c.green() < 80 || near(c, shot.pixelColor(x - 1, y), 0) || near(c, shot.pixelColor(x, y - 1), 0) ||
                !near(c, shot.pixelColor(x + 78, y), 0) || near(c, shot.pixelColor(x + 80, y), 0))
                continue;
            // The bottom is darker by the gradient's 0x50 (0x38 where the selection tints it).
            const QColor bottom = shot.pixelColor(x + 78, y + 58);
            if (c.red() - bottom.red() >= 0x30 && std::abs(c.green() - bottom.green()) <= 6)
                found << QPoint(x, y);
        }
    return found;
}

// The smallest rectangle holding every pixel within 8 of the colour, and how many there are.
std::pair<QRect, int> ColourBlock(const QImage& shot, QRgb colour)
{
    QRect box;
    int count = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb c = shot.pixel(x, y);
            if (std::abs(qRed(c) - qRed(colour)) <= 8 && std::abs(qGreen(c) - qGreen(colour)) <= 8 &&
                std::abs(qBlue(c) - qBlue(colour)) <= 8) {
                box |= QRect(x, y, 1, 1);
                ++count;
            }
        }
    return {box, count};
}

// A 24-bit packed bitmap of one colour.
QByteArray PlainBitmap(int width, int height, QRgb colour)
{
    QByteArray pixels;
    for (int i = 0; i < width * height; ++i)
        pixels.append(char(qBlue(colour))).append(char(qGreen(colour))).append(char(qRed(colour)));
    return testsupport::PackedBitmap(width, height, 24, {}, pixels, uint32_t(pixels.size()));
}

} // namespace

TEST(ExplorerListsProgram, TheProfileListShowsTheProfilesAsThumbnailsFollowsTheFolderAndOpensOne)
{
    ASSERT_EQ(testsupport::StartWindowManager(), "");
    appprofile::SetRegistryKey("Quorvex 9");
    appprofile::SetProfileName("Quorvex");
    const QString profiles = testsupport::Home() + "/data/Profiles";
    ASSERT_TRUE(QDir().mkpath(profiles));
    for (const char* name : {"office", "web", "screen"}) {
        CImageCapture profile;
        profile.Description = name;
        ASSERT_TRUE(SaveCaptureProfileFile(profiles + "/" + name + ".qvp", &profile));
    }

    testsupport::AccessibilityBus bus;
    ASSERT_EQ(bus.Start({}), "");
    ASSERT_TRUE(Poll([] { return accessibility::AccessibilityBusAvailable(); }, 10000))
        << "no accessibility bus answered";
    xtest::Connection x;
    xtest::Desktop desk(x);
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    programtest::UntickTipsAtStart(); // not about the tip
    program.start(QUORVEX_PROGRAM, {});
    ASSERT_TRUE(program.waitForStarted(10000));
    Window frame = kNone;
    ASSERT_TRUE(Poll([&] { return (frame = CaptureFrame(desk)) != kNone; }, 20000)) << "no capture window";

    // The Profiles tab of the pane at the bottom brings the list to the front.
    const std::optional<QRect> tab =
        programtest::NamedPlace(program.processId(), QString::fromStdString(TitleOf(desk, frame)), "Profiles", "page tab");
    ASSERT_TRUE(tab) << "no Profiles tab in\n"
                     << programtest::Outline(accessibility::AccessibleWindowTree(program.processId(), QString::fromStdString(TitleOf(desk, frame)))
                                                 .value_or(programtest::AccessibleNode{}));
    desk.Click(x.Root(), tab->center().x(), tab->center().y());
    QImage shot;
    const bool three = Poll([&] { return Thumbnails(shot = desk.Grab(frame)).size() == 3; }, 10000);
    shot.save(ArtifactPath("program-profile-list.png"));
    ASSERT_TRUE(three) << Thumbnails(shot).size() << " thumbnails";

    // A profile copied into the folder appears.
    ASSERT_TRUE(QFile::copy(profiles + "/web.qvp", profiles + "/zoom.qvp"));
    ASSERT_TRUE(Poll([&] { return Thumbnails(shot = desk.Grab(frame)).size() == 4; }, 5000))
        << Thumbnails(shot).size() << " thumbnails";
    shot.save(ArtifactPath("program-profile-list-4.png"));

    // The rows are in name order: a double click on the second opens "screen" in the capture view.
    QList<QPoint> pictures = Thumbnails(shot);
    std::sort(pictures.begin(), pictures.end(), [](QPoint a, QPoint b) { return a.x() < b.x(); });
    const QPoint second = pictures[1] + QPoint(40, 30);
    desk.Click(frame, second.x(), second.y());
    desk.Click(frame, second.x(), second.y());
    EXPECT_TRUE(Poll([&] { return TitleOf(desk, frame).find("screen") != std::string::npos; }, 5000))
        << TitleOf(desk, frame);
    desk.Grab(frame).save(ArtifactPath("program-profile-opened.png"));

    program.terminate();
    program.waitForFinished(10000);
}

TEST(ExplorerListsProgram, ResourceExtractShowsThePicturesOfAProgramFileAsThumbnails)
{
    ASSERT_EQ(testsupport::StartWindowManager(), "");
    testsupport::AccessibilityBus bus;
    ASSERT_EQ(bus.Start({}), "");
    ASSERT_TRUE(Poll([] { return accessibility::AccessibilityBusAvailable(); }, 10000))
        << "no accessibility bus answered";

    // A program file holding a green and a blue picture of 160 x 120 and an icon.
    constexpr QRgb kGrass = qRgb(0x20, 0xC0, 0x30), kSea = qRgb(0x20, 0x40, 0xC8);
    const QByteArray icon = testsupport::PackedBitmap(16, 32, 4, QByteArray(64, '\x33'),
                                                      QByteArray(128, '\x12') + QByteArray(64, '\0'), 0);
    const QString programFile = testsupport::TempPath("Paint Tool.exe");
    QFile file(programFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(testsupport::BuildProgramFile({{3, 7, {}, {icon}},
                                              {2, 0, "GRASS", {PlainBitmap(160, 120, kGrass)}},
                                              {2, 0, "SEA", {PlainBitmap(160, 120, kSea)}}}));
    file.close();
    const QString extracted = testsupport::Home() + "/data/Quorvex Resource Extract/Paint Tool";

    xtest::Connection x;
    xtest::Desktop desk(x);
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    program.setProcessEnvironment(env);
    // Started in the program file's folder, where the file prompt opens.
    program.setWorkingDirectory(QFileInfo(programFile).path());
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    programtest::UntickTipsAtStart(); // not about the tip
    program.start(QUORVEX_PROGRAM, {});
    ASSERT_TRUE(program.waitForStarted(10000));
    Window frame = kNone;
    ASSERT_TRUE(Poll([&] { return (frame = CaptureFrame(desk)) != kNone; }, 20000)) << "no capture window";
    ASSERT_TRUE(desk.MakeActive(frame));
    programtest::Handled(desk, program.processId());

    // The ribbon's Resource Extract asks for the program file first.
    ASSERT_TRUE(xtest::ClickNamedButton(desk, frame, program.processId(), "Resource Extract"))
        << "no Resource Extract button";
    Window prompt = kNone;
    ASSERT_TRUE(Poll([&] {
        prompt = desk.Active();
        return prompt != kNone && prompt != frame && desk.x.MapState(prompt) == IsViewable;
    }, 10000)) << "no program-file prompt";
    programtest::Shot(desk, prompt, "program-resource-extract-prompt.png");
    desk.Type(QFileInfo(programFile).fileName());
    // The first Return may go to the completion list that followed the typing.
    for (int attempt = 0; attempt < 3 && desk.x.MapState(prompt) == IsViewable; ++attempt) {
        programtest::Handled(desk, program.processId());
        desk.Press(XK_Return);
        programtest::Handled(desk, program.processId());
    }

    // The pictures are written into the extraction folder and the dialog's list shows them.
    Window dialog = kNone;
    ASSERT_TRUE(Poll([&] { return (dialog = desk.FindClient("Capture from Program File")) != kNone; }, 10000))
        << "no dialog" << (desk.Grab(x.Root()).save(ArtifactPath("program-resource-extract-none.png")), "");
    EXPECT_EQ(QDir(extracted).entryList(QDir::Files, QDir::Name), (QStringList{"7.ico", "GRASS.bmp", "SEA.bmp"}));
    QImage shot;
    const auto thumbnail = [&](QRgb colour) {
        const auto [box, count] = ColourBlock(shot, colour);
        return std::abs(box.width() - 80) <= 1 && std::abs(box.height() - 60) <= 1 && count >= 80 * 60 * 9 / 10;
    };
    const bool shown = Poll([&] {
        shot = desk.Grab(dialog);
        return thumbnail(kGrass) && thumbnail(kSea);
    }, 10000);
    shot.save(ArtifactPath("program-resource-extract.png"));
    EXPECT_TRUE(shown) << "green " << ColourBlock(shot, kGrass).second << " px, blue " << ColourBlock(shot, kSea).second
                       << " px";
    // Side by side in the icon view, in name order.
    EXPECT_LT(ColourBlock(shot, kGrass).first.right(), ColourBlock(shot, kSea).first.left());

    program.terminate();
    program.waitForFinished(10000);
}
