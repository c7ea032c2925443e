// The Word, Excel and PowerPoint outputs on a real headless LibreOffice: the documents they
// write are read back with python3's zipfile (odf_facts.py). A LibreOffice start takes
// seconds, so each case puts several files in per run. The failures run fake helpers.

#include "options/CaptureResult.h"
#include "outputs/CWordOptions.h"
#include "outputs/CExcelOptions.h"
#include "outputs/CPPTOptions.h"
#include "outputs/OfficeOutput.h"
#include "outputs/OutputSeams.h"
#include "outputs/OutputServices.h"
#include "outputs/TransferProgress.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/TestSupport.h"
#include "tests/outputs/OdfFacts.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

// One pixel at 96 dpi in points: Writer and Calc place pictures at their screen size.
constexpr double kPointsPerPixel = 0.75;

// Where the captures are written.
QString Captured(const QString& name)
{
    const QString folder = testsupport::TempPath("captures");
    QDir().mkpath(folder);
    return folder + "/" + name;
}

QString Picture(const QString& name, int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = Captured(name);
    image.save(path);
    return path;
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

QString TextFile(const QString& name, const QByteArray& bytes)
{
    const QString path = Captured(name);
    Write(path, bytes);
    return path;
}

// Text whose every cut shows where it fell: "000000 000001 000002 ...".
QByteArray Counting(int bytes)
{
    QByteArray text;
    for (int n = 0; text.size() < bytes; ++n)
        text += QByteArray::number(n).rightJustified(6, '0') + ' ';
    return text.left(bytes);
}

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QJsonObject At(const QJsonArray& array, int i)
{
    return array.at(i).toObject();
}

QJsonObject Facts(const QString& document)
{
    return testsupport::OdfFacts(document);
}

int PictureEntries(const QJsonObject& facts)
{
    int count = 0;
    for (const QJsonValue& entry : facts["entries"].toArray())
        count += entry.toString().startsWith("Pictures/");
    return count;
}

QString Message(const testsupport::AnswerPrompts& prompts)
{
    return prompts.asked.empty() ? QString() : prompts.asked.back().text;
}

CaptureResult Files(const QStringList& files)
{
    CaptureResult result;
    result.Files = files;
    return result;
}

// The notes the outputs leave in the status bar, and the progress windows they show.
class OfficeOutput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OutputServices services;
        services.statusMessage = [this](const QString& text) { notes << text; };
        SetOutputServices(std::move(services));
        SetOutputSeams({});
    }
    void TearDown() override
    {
        SetOutputServices({});
        SetOutputSeams({});
    }

    QStringList notes;
};

} // namespace

TEST_F(OfficeOutput, WriterTakesPicturesAtScreenSizeTextUpToItsLimitAndLinksWhenAsked)
{
    const QString shot = Picture("shot.png", 400, 300, qRgb(200, 30, 30));
    const QByteArray text = Counting(70000);
    const QString notes70k = TextFile("notes.txt", text);
    testsupport::AnswerPrompts prompts;
    CWordOptions word;
    ASSERT_TRUE(word.Output(Files({shot, notes70k}))) << Message(prompts).toStdString();
    const QString document = QFileInfo(shot).absolutePath() + "/shot.odt";
    QJsonObject facts = Facts(document);
    QJsonArray frames = facts["frames"].toArray();
    ASSERT_EQ(frames.size(), 1);
    EXPECT_NEAR(At(frames, 0)["width"].toDouble(), 400 * kPointsPerPixel, 0.1);
    EXPECT_NEAR(At(frames, 0)["height"].toDouble(), 300 * kPointsPerPixel, 0.1);
    EXPECT_TRUE(At(frames, 0)["href"].toString().startsWith("Pictures/"));
    EXPECT_EQ(facts["text"].toString().toLatin1(), text.left(65536));

    // A linked picture wider than the text goes in at the text's width, by reference; the run
    // adds to the same document and says so.
    const QString wide = Picture("wide.png", 1920, 1080, qRgb(30, 30, 200));
    word.m_bLinkToFile = 1;
    ASSERT_TRUE(word.Output(Files({wide}))) << Message(prompts).toStdString();
    EXPECT_TRUE(prompts.asked.empty()) << Message(prompts).toStdString();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes[0].contains("shot.odt")) << notes[0].toStdString();
    facts = Facts(document);
    frames = facts["frames"].toArray();
    ASSERT_EQ(frames.size(), 2);
    EXPECT_TRUE(At(frames, 1)["href"].toString().endsWith("wide.png"))
        << At(frames, 1)["href"].toString().toStdString();
    EXPECT_EQ(PictureEntries(facts), 1) << "the linked picture is not copied in";
    const double width = At(frames, 1)["width"].toDouble();
    EXPECT_LT(width, 1920 * kPointsPerPixel);
    EXPECT_NEAR(At(frames, 1)["height"].toDouble(), width * 1080 / 1920, 0.5);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(shot).absolutePath() + "/shot (2).odt"));
}

TEST_F(OfficeOutput, CalcStacksPicturesOnItsOwnDocumentAndNewAddsASheet)
{
    const QString shot = Picture("shot.png", 400, 300, qRgb(30, 160, 30));
    const QByteArray text = Counting(5000);
    const QString notes5k = TextFile("notes.txt", text);
    testsupport::AnswerPrompts prompts;
    CExcelOptions excel;
    ASSERT_TRUE(excel.Output(Files({shot, notes5k, shot}))) << Message(prompts).toStdString();
    ASSERT_TRUE(excel.Output(Files({shot}))) << Message(prompts).toStdString();
    const QString document = QFileInfo(shot).absolutePath() + "/shot.ods";
    QJsonObject facts = Facts(document);
    QJsonArray sheets = facts["sheets"].toArray();
    ASSERT_EQ(sheets.size(), 1);
    // Three pictures one below the other from the top, none taken away; the text's row lies
    // between the first two.
    const QJsonArray frames = At(sheets, 0)["frames"].toArray();
    ASSERT_EQ(frames.size(), 3);
    const double height = 300 * kPointsPerPixel;
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(At(frames, i)["x"].toDouble(), 0, 0.1);
        EXPECT_NEAR(At(frames, i)["height"].toDouble(), height, 0.1);
    }
    const double below = At(frames, 1)["y"].toDouble();
    EXPECT_NEAR(At(frames, 0)["y"].toDouble(), 0, 0.1);
    EXPECT_GT(below, height + 1);
    EXPECT_LT(below, height + 40) << "one row of text";
    EXPECT_NEAR(At(frames, 2)["y"].toDouble(), below + height, 0.5);
    // The text in column A of a free row, cut at 4096 bytes.
    const QJsonArray cells = At(sheets, 0)["cells"].toArray();
    ASSERT_EQ(cells.size(), 1);
    EXPECT_EQ(At(cells, 0)["column"].toInt(), 0);
    EXPECT_GT(At(cells, 0)["row"].toInt(), 0);
    EXPECT_EQ(At(cells, 0)["text"].toString().toLatin1(), text.left(4096));

    // New: one more sheet per run, the picture at its top.
    excel.m_bNew = 1;
    ASSERT_TRUE(excel.Output(Files({shot}))) << Message(prompts).toStdString();
    sheets = Facts(document)["sheets"].toArray();
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(At(sheets, 0)["frames"].toArray().size(), 3);
    ASSERT_EQ(At(sheets, 1)["frames"].toArray().size(), 1);
    EXPECT_NEAR(At(At(sheets, 1)["frames"].toArray(), 0)["y"].toDouble(), 0, 0.1);

    // Once another program changed the document, the output leaves it alone and starts anew.
    {
        QFile file(document);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("changed");
    }
    const QByteArray changed = Bytes(document);
    excel.m_bNew = 0;
    ASSERT_TRUE(excel.Output(Files({shot}))) << Message(prompts).toStdString();
    EXPECT_EQ(Bytes(document), changed);
    const QString second = QFileInfo(shot).absolutePath() + "/shot (2).ods";
    sheets = Facts(second)["sheets"].toArray();
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(At(sheets, 0)["frames"].toArray().size(), 1);
    EXPECT_TRUE(prompts.asked.empty()) << Message(prompts).toStdString();
    // No run leaves LibreOffice's lock beside a document, which would call it in use.
    EXPECT_EQ(QDir(QFileInfo(shot).absolutePath()).entryList({".~lock.*"}, QDir::Hidden | QDir::Files),
              QStringList());
}

TEST_F(OfficeOutput, ImpressGivesEachFileASlideAndStopsAtADamagedPicture)
{
    const QString shot = Picture("shot.png", 400, 300, qRgb(30, 160, 160));
    const QString big = Picture("big.png", 1920, 1080, qRgb(160, 160, 30));
    // A two-byte character across the 65536-byte limit is left out whole.
    const QByteArray text = QByteArray(65535, 'a') + "\xc3\xa9" + QByteArray(100, 'b');
    const QString notes = TextFile("notes.txt", text);
    testsupport::AnswerPrompts prompts;
    CPPTOptions ppt;
    ASSERT_TRUE(ppt.Output(Files({shot, big, notes}))) << Message(prompts).toStdString();
    const QString document = QFileInfo(shot).absolutePath() + "/shot.odp";
    QJsonArray slides = Facts(document)["slides"].toArray();
    ASSERT_EQ(slides.size(), 3);
    const auto picture = [](const QJsonValue& slide) {
        for (const QJsonValue& frame : slide["frames"].toArray())
            if (!frame["href"].toString().isEmpty())
                return frame.toObject();
        return QJsonObject();
    };
    // One pixel is one point, at the top left.
    const QJsonObject first = picture(slides[0]);
    EXPECT_NEAR(first["x"].toDouble(), 0, 0.1);
    EXPECT_NEAR(first["y"].toDouble(), 0, 0.1);
    EXPECT_NEAR(first["width"].toDouble(), 400, 0.1);
    EXPECT_NEAR(first["height"].toDouble(), 300, 0.1);
    // 1920 x 1080 points do not fit a 16:9 slide of 793.7 x 446.5 points: it fills it.
    const QJsonObject fitted = picture(slides[1]);
    EXPECT_NEAR(fitted["width"].toDouble(), 793.7, 0.5);
    EXPECT_NEAR(fitted["height"].toDouble(), 446.46, 0.5);
    // The text in the slide's first shape, without the line breaks the slide adds.
    const QJsonObject title = At(slides, 2)["frames"].toArray()[0].toObject();
    EXPECT_EQ(title["text"].toString().remove('\n').toLatin1(), QByteArray(65535, 'a'));

    // A damaged picture: the one before it is kept, the ones after it are left, the message
    // names it.
    const QString damaged = TextFile("damaged.png", Bytes(shot).left(60));
    const QString after = Picture("after.png", 40, 30, qRgb(1, 2, 3));
    EXPECT_FALSE(ppt.Output(Files({shot, damaged, after})));
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(Message(prompts).startsWith("Could not insert picture.")) << Message(prompts).toStdString();
    EXPECT_TRUE(Message(prompts).contains("damaged.png"));
    slides = Facts(document)["slides"].toArray();
    ASSERT_EQ(slides.size(), 4);
    EXPECT_NEAR(picture(slides[3])["width"].toDouble(), 400, 0.1);
}

namespace {

// A stand-in helper: a python3 script with the given body.
QString FakeHelper(const QString& name, const QByteArray& body)
{
    return TextFile(name, "import sys, os, time, subprocess\n" + body);
}

class CancelWindow : public TransferProgressWindow
{
public:
    void Update(const QString&, qint64, qint64) override { ++updates; }
    bool Cancelled() const override { return updates > 10; }
    int updates = 0;
};

// The processes of a process group that have not ended.
std::vector<pid_t> InGroup(pid_t group)
{
    std::vector<pid_t> members;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        QFile stat("/proc/" + entry + "/stat");
        if (entry.toInt() <= 0 || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) S ppid pgrp ...": after the name, the state, the parent and the group.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 2 && fields[2].toInt() == group && fields[0] != "Z")
            members.push_back(pid_t(entry.toInt()));
    }
    return members;
}

bool Running(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    // "pid (name) S ...": a zombie waits only to be reaped.
    const QByteArray line = status.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) != "Z";
}

// A killed process ends when it is next scheduled, which on a busy machine is not at once:
// whether it is still running after five seconds.
bool StillRunningAfterAWhile(pid_t pid)
{
    QElapsedTimer waited;
    waited.start();
    while (Running(pid) && waited.elapsed() < 5000)
        QThread::msleep(10);
    return Running(pid);
}

} // namespace

TEST_F(OfficeOutput, FailuresSayWhatWentWrongAndWriteNothing)
{
    const QString shot = Picture("shot.png", 40, 30, qRgb(9, 9, 9));
    const QString document = QFileInfo(shot).absolutePath() + "/shot.odt";
    const QString childPid = testsupport::TempPath("child.pid");
    // The helper and the soffice it started share a process group; both are stopped.
    const QByteArray hang = "p = subprocess.Popen(['sleep', '300'])\n"
                            "open('" + childPid.toUtf8() + "', 'w').write(str(p.pid))\n"
                            "time.sleep(300)\n";
    struct Case
    {
        const char* what;
        QString interpreter;
        QByteArray helper; // empty: the real one
        QString says;      // the message starts so; empty: no message
        bool cancel = false;
    };
    // Busy for longer than a run may go without progress, or telling something now and then:
    // a run that makes progress is waited for, however long it takes.
    const QByteArray busy = "end = time.monotonic() + 4\n"
                            "while time.monotonic() < end: pass\n"
                            "print('{\"start\": false, \"what\": \"busy\"}')\n";
    const QByteArray telling = "for n in range(4):\n"
                               "    print('{\"ready\": true}', flush=True)\n"
                               "    time.sleep(1)\n"
                               "print('{\"start\": false, \"what\": \"told\"}')\n";
    const QByteArray spinning = "while True: pass\n";
    const char* const stalled = "LibreOffice Writer stopped making progress and was ended";
    const Case cases[] = {
        {"no interpreter", "/nonexistent/python3", {}, "Could not start: LibreOffice (/nonexistent/python3"},
        {"helper answers nonsense", {}, "print('hello')\nsys.stderr.write('Traceback: boom')\n",
         "LibreOffice Writer failed: Traceback: boom"},
        {"LibreOffice missing", {},
         "print('{\"start\": false, \"what\": \"soffice was not found\", \"missing\": true}')\n",
         "Could not start: LibreOffice (soffice was not found)\n\nThe office outputs need "
         "LibreOffice (Writer, Calc and Impress) and python3-uno installed."},
        {"helper hangs", {}, hang, stalled},
        {"helper spins telling nothing", {}, spinning, stalled},
        {"helper works longer than the limit", {}, busy, "Could not start: LibreOffice (busy)"},
        {"helper tells now and then", {}, telling, "Could not start: LibreOffice (told)"},
        {"cancelled", {}, hang, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(childPid);
        OutputSeams seams;
        seams.officeInterpreter = c.interpreter;
        if (!c.helper.isEmpty())
            seams.officeHelper = FakeHelper("helper.py", c.helper);
        seams.officeStallMs = 3000;
        seams.officeQuietMs = 8000;
        SetOutputSeams(seams);
        OutputServices services;
        if (c.cancel)
            services.transferProgress = [](UINT, const QString&) {
                return std::make_unique<CancelWindow>();
            };
        SetOutputServices(std::move(services));
        testsupport::AnswerPrompts prompts;
        EXPECT_FALSE(CWordOptions().Output(Files({shot})));
        if (QString(c.says).isEmpty()) {
            EXPECT_TRUE(prompts.asked.empty()) << Message(prompts).toStdString();
        } else {
            EXPECT_EQ(prompts.asked.size(), 1u) << "one message";
            EXPECT_TRUE(Message(prompts).startsWith(c.says)) << Message(prompts).toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(document));
        if (QFileInfo::exists(childPid)) {
            EXPECT_FALSE(StillRunningAfterAWhile(pid_t(Bytes(childPid).toInt())))
                << "the helper's child runs on";
        }
    }
}

// Killed at the worst moment, once LibreOffice has written the document to its temporary name
// and before the helper gives it the document's own: the document stays as it was, nothing of
// the run is left behind, LibreOffice goes with the helper, and the user is told.
TEST_F(OfficeOutput, AHelperKilledWhileItStoresLeavesTheDocumentAsItWas)
{
    const QString shot = Picture("kept.png", 400, 300, qRgb(120, 30, 30));
    testsupport::AnswerPrompts prompts;
    CWordOptions word;
    ASSERT_TRUE(word.Output(Files({shot}))) << Message(prompts).toStdString();
    const QString document = QFileInfo(shot).absolutePath() + "/kept.odt";
    const QByteArray before = Bytes(document);
    ASSERT_FALSE(before.isEmpty());

    // The real helper, run by an interpreter that kills it where it renames.
    const QString killedAt = testsupport::TempPath("killed-at");
    const QString group = testsupport::TempPath("group");
    const QString interpreter = TextFile(
        "killed-at-rename.py",
        "#!/usr/bin/python3\n"
        "import os, runpy, signal, sys\n"
        "open('" + group.toUtf8() + "', 'w').write(str(os.getpid()))\n"
        "def killed(source, target):\n"
        "    open('" + killedAt.toUtf8() + "', 'w').write('%s %d' % (source, os.path.getsize(source)))\n"
        "    os.kill(os.getpid(), signal.SIGKILL)\n"
        "os.replace = killed\n"
        "sys.argv = sys.argv[1:]\n"
        "runpy.run_path(sys.argv[0], run_name='__main__')\n");
    QFile::setPermissions(interpreter, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    OutputSeams seams;
    seams.officeInterpreter = interpreter;
    SetOutputSeams(seams);
    notes.clear();
    EXPECT_FALSE(word.Output(Files({Picture("more.png", 40, 30, qRgb(1, 2, 3))})));

    const QList<QByteArray> temporary = Bytes(killedAt).split(' ');
    ASSERT_EQ(temporary.size(), 2) << "the helper never reached the rename";
    EXPECT_TRUE(temporary[0].endsWith("/.kept.odt.store~")) << temporary[0].toStdString();
    EXPECT_GT(temporary[1].toLongLong(), 0) << "LibreOffice had written it";
    EXPECT_EQ(Bytes(document), before);
    EXPECT_FALSE(QFileInfo::exists(QString::fromUtf8(temporary[0])));
    EXPECT_TRUE(Message(prompts).startsWith(
        "LibreOffice Writer ended before it stored " + QDir::toNativeSeparators(document)))
        << Message(prompts).toStdString();
    EXPECT_TRUE(notes.isEmpty()) << notes.join(' ').toStdString();
    const pid_t helper = pid_t(Bytes(group).toInt());
    ASSERT_GT(helper, 0);
    QElapsedTimer waited;
    waited.start();
    while (!InGroup(helper).empty() && waited.elapsed() < 5000)
        QThread::msleep(50);
    EXPECT_TRUE(InGroup(helper).empty()) << "LibreOffice runs on";
}

namespace {

// The processes of the LibreOffice that runs with a profile below the folder (its launcher and
// soffice.bin), as the command lines name the profile: only the test's own office.
std::vector<pid_t> OfficeBelow(const QString& folder, const char* program = "soffice")
{
    std::vector<pid_t> found;
    const QByteArray profile = "-env:UserInstallation=file://" + folder.toUtf8();
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        QFile cmdline("/proc/" + entry + "/cmdline");
        if (entry.toInt() <= 0 || !cmdline.open(QIODevice::ReadOnly))
            continue;
        const QByteArray words = cmdline.readAll();
        if (words.contains(profile) && words.contains(program) && Running(pid_t(entry.toInt())))
            found.push_back(pid_t(entry.toInt()));
    }
    return found;
}

// Whether the office is still there after a while (a killed process ends when it is next
// scheduled); whatever is left is killed, so that no test leaves an office behind.
bool OfficeStaysBelow(const QString& folder)
{
    QElapsedTimer waited;
    waited.start();
    while (!OfficeBelow(folder).empty() && waited.elapsed() < 30000)
        QThread::msleep(50);
    const std::vector<pid_t> left = OfficeBelow(folder);
    for (pid_t pid : left)
        ::kill(pid, SIGKILL);
    return !left.empty();
}

// The progress window of a run: does what the test says at each update.
class WatchingWindow : public TransferProgressWindow
{
public:
    explicit WatchingWindow(std::function<bool()> update) : m_update(std::move(update)) {}
    void Update(const QString&, qint64, qint64) override { m_cancel = m_cancel || m_update(); }
    bool Cancelled() const override { return m_cancel; }

private:
    std::function<bool()> m_update;
    bool m_cancel = false;
};

} // namespace

// A helper that ends while the progress window handles its events (where its end may be taken)
// is told at once with its own reason, not after the wait for a run that makes no progress.
TEST_F(OfficeOutput, AHelperEndedWhileTheProgressWindowHandlesEventsIsToldAtOnce)
{
    const QString shot = Picture("shot.png", 40, 30, qRgb(9, 9, 9));
    const QString fifo = testsupport::TempPath("helper.pid");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The helper gives its number to the window's first update, then tells why it stops and ends.
    OutputSeams seams;
    seams.officeHelper = FakeHelper("helper.py", "with open('" + fifo.toUtf8() + "', 'w') as f:\n"
                                                 "    f.write(str(os.getpid()))\n"
                                                 "print('{\"start\": false, \"what\": \"gave up\"}')\n");
    SetOutputSeams(seams);
    OutputServices services;
    services.transferProgress = [&fifo](UINT, const QString&) {
        // Returns once the helper has ended (not yet reaped): the events handled next take its end.
        return std::make_unique<WatchingWindow>([&fifo, first = true]() mutable {
            if (!std::exchange(first, false))
                return false;
            QFile pid(fifo);
            EXPECT_TRUE(pid.open(QIODevice::ReadOnly));
            siginfo_t info{};
            EXPECT_EQ(::waitid(P_PID, id_t(pid.readAll().toInt()), &info, WEXITED | WNOWAIT), 0);
            return false;
        });
    };
    SetOutputServices(std::move(services));
    testsupport::AnswerPrompts prompts;
    EXPECT_FALSE(CWordOptions().Output(Files({shot})));
    EXPECT_EQ(Message(prompts).section(QLatin1Char('\n'), 0, 0).toStdString(),
              "Could not start: LibreOffice (gave up)");
}

// LibreOffice ended while it starts, by Cancel, by its helper being killed, or by a helper that
// gives up: no process of it stays (soffice.bin too, not only its launcher), the user is told
// once (not at all after Cancel), and nothing of the run is left beside the capture or in the
// program's temporary folder.
TEST_F(OfficeOutput, LibreOfficeEndedWhileItStartsLeavesNoProcessAndNoScratch)
{
    const QString shot = Picture("start.png", 40, 30, qRgb(9, 9, 9));
    const QString folder = QFileInfo(shot).absolutePath();
    const QString home = testsupport::Home();
    const auto started = [&] { return !OfficeBelow(home, "soffice.bin").empty(); };
    // The real helper, run by an interpreter that makes it end once soffice.bin runs, as a
    // helper that gives up does, whatever its main thread is doing then.
    const QString givingUp = testsupport::TempPath("gives-up.py");
    Write(givingUp,
        "#!/usr/bin/python3\n"
        "import os, runpy, sys, threading, time\n"
        "def started():\n"
        "    for pid in filter(str.isdigit, os.listdir('/proc')):\n"
        "        try:\n"
        "            words = open('/proc/%s/cmdline' % pid, 'rb').read()\n"
        "        except OSError:\n"
        "            continue\n"
        "        if b'soffice.bin' in words and b'" + home.toUtf8() + "' in words:\n"
        "            return True\n"
        "    return False\n"
        "def give_up():\n"
        "    while not started():\n"
        "        time.sleep(0.05)\n"
        "    sys.stderr.write('gave up while LibreOffice started')\n"
        "    sys.stderr.flush()\n"
        "    os._exit(1)\n"
        "threading.Thread(target=give_up, daemon=True).start()\n"
        "sys.argv = sys.argv[1:]\n"
        "runpy.run_path(sys.argv[0], run_name='__main__')\n");
    QFile::setPermissions(givingUp, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    struct Case
    {
        const char* what;
        std::function<bool()> update; // true: Cancel
        QString interpreter;
        QString says; // empty: no message
    };
    const Case cases[] = {
        {"cancelled", started, {}, {}},
        {"helper killed",
         [&] {
             // The helper leads the process group soffice.bin runs in.
             for (pid_t office : OfficeBelow(home, "soffice.bin")) {
                 QFile stat(QStringLiteral("/proc/%1/stat").arg(office));
                 if (!stat.open(QIODevice::ReadOnly))
                     continue;
                 const QByteArray line = stat.readAll();
                 const pid_t group = line.mid(line.lastIndexOf(')') + 2).split(' ').value(2).toInt();
                 if (group > 0)
                     ::kill(group, SIGKILL);
             }
             return false;
         },
         {}, "LibreOffice Writer failed: it ended unexpectedly."},
        {"helper gives up", [] { return false; }, givingUp,
         "LibreOffice Writer failed: gave up while LibreOffice started"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OutputSeams seams;
        seams.officeInterpreter = c.interpreter;
        SetOutputSeams(seams);
        OutputServices services;
        services.transferProgress = [&c](UINT, const QString&) {
            return std::make_unique<WatchingWindow>(c.update);
        };
        SetOutputServices(std::move(services));
        testsupport::AnswerPrompts prompts;
        EXPECT_FALSE(CWordOptions().Output(Files({shot})));
        EXPECT_FALSE(OfficeStaysBelow(home)) << "LibreOffice runs on";
        if (c.says.isEmpty()) {
            EXPECT_TRUE(prompts.asked.empty()) << Message(prompts).toStdString();
        } else {
            EXPECT_EQ(prompts.asked.size(), 1u) << "one message";
            EXPECT_TRUE(Message(prompts).startsWith(c.says)) << Message(prompts).toStdString();
        }
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"start.png"});
        // The session's LibreOffice profile is all the program keeps in its temporary folder.
        for (const QString& name : QDir(home + "/tmp").entryList(QDir::AllEntries | QDir::Hidden |
                                                                 QDir::NoDotAndDotDot))
            EXPECT_TRUE(name.startsWith("office-profile-")) << name.toStdString();
    }
}

// Run by the test below in a process of its own: the Writer output in the home the test gives,
// with the helper it gives (empty: the real one).
TEST_F(OfficeOutput, DISABLED_RunsTheWriterOutputInTheHomeGiven)
{
    qputenv("QUORVEX_HOME", qgetenv("QUORVEX_OFFICE_CHILD_HOME"));
    OutputSeams seams;
    seams.officeHelper = qEnvironmentVariable("QUORVEX_OFFICE_CHILD_HELPER");
    SetOutputSeams(seams);
    testsupport::AnswerPrompts prompts;
    EXPECT_FALSE(CWordOptions().Output(Files({Picture("child.png", 40, 30, qRgb(1, 2, 3))})));
}

// The program killed while LibreOffice starts: the office ends with it (soffice.bin too), and
// the next session removes the profile folder the killed one left.
TEST_F(OfficeOutput, AProgramKilledWhileLibreOfficeStartsLeavesNoOfficeAndTheNextRemovesItsProfile)
{
    const QString home = testsupport::TempPath("child-home");
    QDir().mkpath(home);
    const auto startChild = [&](QProcess& child, const QString& helper) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QUORVEX_OFFICE_CHILD_HOME", home);
        env.insert("QUORVEX_OFFICE_CHILD_HELPER", helper);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=OfficeOutput.DISABLED_RunsTheWriterOutputInTheHomeGiven",
                     "--gtest_also_run_disabled_tests"});
        return child.waitForStarted();
    };
    {
        QProcess child;
        ASSERT_TRUE(startChild(child, {}));
        QElapsedTimer waited;
        waited.start();
        while (OfficeBelow(home, "soffice.bin").empty() && child.state() == QProcess::Running &&
               waited.elapsed() < 120000)
            child.waitForFinished(50);
        ASSERT_EQ(child.state(), QProcess::Running) << child.readAll().toStdString();
        ASSERT_FALSE(OfficeBelow(home, "soffice.bin").empty()) << "LibreOffice never started";
        ::kill(pid_t(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished());
    }
    EXPECT_FALSE(OfficeStaysBelow(home)) << "LibreOffice runs on without the program";
    EXPECT_EQ(QDir(home + "/tmp").entryList({"office-profile-*"}, QDir::Dirs).size(), 1)
        << "the killed session's profile";

    QProcess next;
    ASSERT_TRUE(startChild(next, FakeHelper("missing.py", "print('{\"start\": false, \"what\": \"none\"}')\n")));
    ASSERT_TRUE(next.waitForFinished(120000));
    EXPECT_EQ(next.exitCode(), 0) << next.readAll().toStdString();
    EXPECT_TRUE(QDir(home + "/tmp").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
        << QDir(home + "/tmp").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(' ').toStdString();
}
