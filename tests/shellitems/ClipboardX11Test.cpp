// File copies on the X clipboard, read back by another client the way file managers ask.

#include "shellitems/ClipboardData.h"
#include "tests/common/TestSupport.h"

#include <QClipboard>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// xclip's answer, with the event loop running so that this program can serve the selection.
QByteArray ReadClipboard(const QString& target)
{
    QProcess xclip;
    QEventLoop loop;
    // Connected before the start, so that a quick exit cannot be missed. Waiting with
    // waitForFinished instead would block the event loop, and xclip would wait for a selection
    // that this same thread has to deliver.
    QObject::connect(&xclip, &QProcess::finished, &loop, &QEventLoop::quit);
    // Ends the wait after 20 seconds. The output read so far is then returned and the comparison
    // fails, where the test would otherwise hang.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    xclip.start("xclip", {"-o", "-selection", "clipboard", "-t", target});
    loop.exec();
    return xclip.readAllStandardOutput();
}

} // namespace

TEST(ClipboardX11, TwoCopiedFilesReadBackAsFileManagersAsk)
{
    const QString a = testsupport::TempPath("one two.png");
    const QString b = testsupport::TempPath("50%.txt");
    for (const QString& path : {a, b}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The clipboard takes ownership of the data in setMimeData, so it is not deleted here.
    auto* data = new QMimeData;
    CCF_HDROP drop;
    drop.AddFile(a);
    drop.AddFile(b);
    ASSERT_TRUE(CWDClipboardData::Instance().SetData(*data, drop, CF_INDEX_HDROP));
    QGuiApplication::clipboard()->setMimeData(data);

    // The bytes of the file name are encoded, with the slashes left as they are. "50%.txt" thus
    // becomes "50%25.txt" and the space in the other name "%20".
    const QByteArray encodedA = "file://" + QFile::encodeName(a).toPercentEncoding("/");
    const QByteArray encodedB = "file://" + QFile::encodeName(b).toPercentEncoding("/");
    EXPECT_EQ(ReadClipboard("text/uri-list"), encodedA + "\r\n" + encodedB + "\r\n");
    // Here the first line is the action and line feeds stand only between the lines, while the
    // plain list above ends every line with CR LF.
    EXPECT_EQ(ReadClipboard("x-special/gnome-copied-files"), "copy\n" + encodedA + "\n" + encodedB);
    EXPECT_TRUE(encodedB.endsWith("/50%25.txt"));
    // A header of 20 bytes, each name with a closing byte, and one more byte to end the list.
    // Names of 10 and 8 bytes would give 20 + 11 + 9 + 1 = 41.
    const QByteArray raw = ReadClipboard("application/x-quorvex-CF_HDROP");
    EXPECT_EQ(raw.size(),
              20 + QFile::encodeName(a).size() + 1 + QFile::encodeName(b).size() + 1 + 1);
}
