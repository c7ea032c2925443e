// The text document output as a user reaches it: "quorvex shot.png" opens the editor, Outputs >
// Text Document puts the picture into a Writer document beside it, and the desktop opens the
// document with the handler it has for ODF text (here a script in private XDG folders that records
// its argument). A second click adds to the same document.

#include "tests/common/AccessibilityBus.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

// Xlib last: its macros clash with the names above.
#include "tests/app/ProgramDriving.h"

namespace {

constexpr Window kNone = xtest::kNoWindow;
using testsupport::ArtifactPath;
using xtest::Poll;

void Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The desktop's handler for ODF text: appends the path it is given to the record.
QString InstallOdfHandler(const QString& record)
{
    const QString data = testsupport::TempPath("xdg-data");
    const QString config = testsupport::TempPath("xdg-config");
    const QString script = testsupport::TempPath("odf-handler.sh");
    Write(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + record.toUtf8() + "'\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Write(data + "/applications/odf-recorder.desktop",
          "[Desktop Entry]\nType=Application\nName=ODF recorder\nExec=" + script.toUtf8() +
              " %f\nMimeType=application/vnd.oasis.opendocument.text;\n");
    Write(config + "/mimeapps.list",
          "[Default Applications]\napplication/vnd.oasis.opendocument.text=odf-recorder.desktop\n");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    return script;
}

// The pictures of a Writer document: their sizes in pixels as the document gives them, read
// with python3's zipfile.
QJsonArray PicturesIn(const QString& document)
{
    QProcess reader;
    reader.start("/usr/bin/python3", {QV_ODF_FACTS, document});
    reader.waitForFinished(30000);
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object()["frames"].toArray();
}

bool SofficeRuns()
{
    QProcess pgrep;
    pgrep.start("pgrep", {"-u", QString::number(getuid()), "-f", "soffice.bin.*" +
                                                                    testsupport::Home()});
    pgrep.waitForFinished(5000);
    return !pgrep.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

TEST(OfficeOutputProgram, OutputsTextDocumentPutsThePictureIntoADocumentTheDesktopOpens)
{
    ASSERT_EQ(testsupport::StartWindowManager(), "");
    const QString record = testsupport::TempPath("opened.txt");
    InstallOdfHandler(record);
    const QString folder = testsupport::TempPath("captures");
    QDir().mkpath(folder);
    const QString shot = folder + "/shot.png";
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(qRgb(220, 40, 40));
    ASSERT_TRUE(picture.save(shot));

    testsupport::AccessibilityBus bus;
    ASSERT_EQ(bus.Start({}), "");
    ASSERT_TRUE(Poll([] { return accessibility::AccessibilityBusAvailable(); }, 10000))
        << "no accessibility bus answered";
    xtest::Connection x;
    xtest::Desktop desk(x);
    QProcess program;
    program.setProcessEnvironment(programtest::AccessibleEnvironment());
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QUORVEX_PROGRAM, {shot});
    ASSERT_TRUE(program.waitForStarted(10000));
    const programtest::EndsWithTheTest ending(program);
    const qint64 pid = program.processId();
    Window editor = kNone;
    ASSERT_TRUE(Poll([&] { return (editor = desk.FindClient("shot.png")) != kNone; }, 20000))
        << "no editor window";
    const QString title = QString::fromStdString(desk.Title(editor));
    ASSERT_TRUE(programtest::ClickNamed(desk, pid, title, "Outputs", "")) << "no Outputs tab";
    desk.Grab(editor).save(ArtifactPath("office-program-outputs.png"));

    // Text Document: the progress window while LibreOffice works, then the document opened by the
    // desktop's handler.
    const QString document = folder + "/shot.odt";
    ASSERT_TRUE(programtest::ClickInPanel(desk, pid, title, "Outputs", "Text Document"));
    Window progress = kNone;
    EXPECT_TRUE(Poll([&] { return (progress = desk.FindClient("LibreOffice Writer")) != kNone; },
                     10000))
        << "no progress window";
    if (progress != kNone) {
        programtest::Handled(desk, pid); // the window paints its progress
        desk.Grab(progress).save(ArtifactPath("office-program-progress.png"));
    }
    ASSERT_TRUE(Poll([&] { return !Read(record).isEmpty(); }, 120000)) << "nothing was opened";
    EXPECT_EQ(QString::fromUtf8(Read(record)).trimmed(), document);
    QJsonArray pictures = PicturesIn(document);
    ASSERT_EQ(pictures.size(), 1);
    // 400 x 300 pixels at the screen's 96 dots per inch.
    EXPECT_NEAR(pictures[0].toObject()["width"].toDouble() / 0.75, 400, 0.2);
    EXPECT_NEAR(pictures[0].toObject()["height"].toDouble() / 0.75, 300, 0.2);

    // A second click adds one more picture to the same document, which is not opened again.
    ASSERT_TRUE(Poll([&] { return desk.FindClient("LibreOffice Writer") == kNone; }, 10000))
        << "the window titled \"LibreOffice Writer\" stayed";
    ASSERT_TRUE(programtest::ClickInPanel(desk, pid, title, "Outputs", "Text Document"));
    EXPECT_TRUE(Poll([&] { return PicturesIn(document).size() == 2; }, 120000))
        << "the document never held the second picture";
    ASSERT_TRUE(Poll([&] { return desk.FindClient("LibreOffice Writer") == kNone; }, 10000))
        << "the window titled \"LibreOffice Writer\" stayed";
    programtest::Shot(desk, editor, "office-program-added.png");
    EXPECT_EQ(QString::fromUtf8(Read(record)).trimmed(), document);
    EXPECT_FALSE(QFileInfo::exists(folder + "/shot (2).odt"));
    EXPECT_FALSE(SofficeRuns()) << "LibreOffice was left running";

    program.terminate();
    program.waitForFinished(10000);
}
