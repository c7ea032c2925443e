// The notes of unfinished saves: a save killed mid-way leaves its hidden temporary file beside
// the document, and the next start removes it; a save still going on in another process, and a
// file no save names, are left alone.

#include "platform/base/SaveJournal.h"

#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdlib>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A temporary file as a save makes it beside the document.
QByteArray MakeTemp(const QString& document)
{
    const QFileInfo info(document);
    QByteArray temp = QFile::encodeName(info.absolutePath() + "/." + info.fileName() + ".XXXXXX");
    const int fd = mkstemp(temp.data());
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::write(fd, "{\\rtf1 half", 11), 11);
    ::close(fd);
    return temp;
}

} // namespace

TEST(SaveJournal, ASaveKilledMidWayLeavesNothingAfterTheNextStart)
{
    const QString folder = testsupport::TempPath("journal");
    QDir().mkpath(folder);
    const QString document = folder + "/letter.rtf";
    // Another program's hidden file with the same look, which no note names.
    QFile foreign(folder + "/.letter.rtf.ABCDEF");
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.close();

    // A process that notes its temporary file and is killed before it renames it.
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const QByteArray temp = MakeTemp(document);
        const savejournal::Note note(temp);
        (void)!::write(pipeFds[1], temp.constData(), size_t(temp.size()));
        ::raise(SIGKILL);
        std::_Exit(1);
    }
    ::close(pipeFds[1]);
    char buffer[4096];
    const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
    ::close(pipeFds[0]);
    ASSERT_GT(n, 0);
    const QString killedTemp = QFile::decodeName(QByteArray(buffer, int(n)));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(QFileInfo::exists(killedTemp));

    // A save of this process, still going on.
    const QByteArray runningTemp = MakeTemp(folder + "/notes.rtf");
    {
        const savejournal::Note running(runningTemp);
        EXPECT_EQ(savejournal::RemoveLeftovers(), QStringList{killedTemp});
        EXPECT_FALSE(QFileInfo::exists(killedTemp));
        EXPECT_TRUE(QFileInfo::exists(QFile::decodeName(runningTemp)));
        EXPECT_TRUE(foreign.exists());
        EXPECT_EQ(savejournal::RemoveLeftovers(), QStringList()) << "a note is used once";
    }
    // Its note went with it: the file it names is the save's own business from then on.
    EXPECT_EQ(savejournal::RemoveLeftovers(), QStringList());
    EXPECT_TRUE(QFileInfo::exists(QFile::decodeName(runningTemp)));
}
