#include "outputs/OfficeOutput.h"

#include "options/CaptureResult.h"
#include "outputs/Ids.h"
#include "outputs/OutputSeams.h"
#include "outputs/OutputServices.h"
#include "outputs/TransferProgress.h"
#include "platform/base/Ask.h"
#include "platform/base/QuorvexPaths.h"
#include "settings/ImageFileTypeTable.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <optional>

#include <errno.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// Debian's own interpreter, the one python3-uno is built for (a python3 first on PATH may be
// another).
const char* const kSystemPython = "/usr/bin/python3";
// A run has no time limit: LibreOffice starts slowly on a busy machine, and a document takes what
// it takes. It is ended when it makes no progress: when the helper has told nothing new and its
// processes (the office's too) have used no processor time for this long, since a hung office
// waits on something that never comes ...
constexpr int kDefaultStallMs = 60000;
// ... or when it has told nothing new for this long however busy it is (an office spinning in a
// loop of its own). Cancel in the progress window ends a run at any time.
constexpr int kDefaultQuietMs = 600000;
// How often the processor time of the helper's processes is read.
constexpr int kCpuReadMs = 1000;
// What the user can do about a start that failed.
const char* const kInstallHint =
    "The office outputs need LibreOffice (Writer, Calc and Impress) and python3-uno installed.";

struct OfficeKind
{
    const char* helperKind;
    const char* extension;
    const char* caption;
};

const OfficeKind& KindOf(int application)
{
    static const std::array<OfficeKind, 3> kinds{{
        {"calc", "ods", "LibreOffice Calc"},
        {"writer", "odt", "LibreOffice Writer"},
        {"impress", "odp", "LibreOffice Impress"},
    }};
    return kinds[size_t(std::clamp(application, 0, 2))];
}

// What a document looked like when this output last wrote it.
struct Written
{
    QString path;
    qint64 size = -1;
    QDateTime modified;
    QByteArray digest;
};

QByteArray DigestOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

Written Fingerprint(const QString& path)
{
    const QFileInfo info(path);
    return {path, info.size(), info.lastModified(), DigestOf(path)};
}

// The documents the outputs wrote in this session, one per application; any thread.
struct WrittenDocuments
{
    std::mutex lock;
    std::array<std::optional<Written>, 3> byApplication;
};

WrittenDocuments& Documents()
{
    static WrittenDocuments documents;
    return documents;
}

bool Unchanged(const Written& was)
{
    const QFileInfo info(was.path);
    return info.exists() && info.size() == was.size && info.lastModified() == was.modified &&
           DigestOf(was.path) == was.digest;
}

// The document a run goes into: the one this output wrote last while it is unchanged, else a
// new name beside the first file that no file has.
QString TargetDocument(int application, const QString& firstFile)
{
    {
        WrittenDocuments& documents = Documents();
        std::lock_guard guard(documents.lock);
        const std::optional<Written>& last = documents.byApplication[size_t(application)];
        if (last && Unchanged(*last))
            return last->path;
    }
    const QFileInfo first(firstFile);
    const QString folder = first.absolutePath();
    const QString base = first.completeBaseName();
    const QString extension = QString::fromLatin1(KindOf(application).extension);
    QString candidate = folder + "/" + base + "." + extension;
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = QStringLiteral("%1/%2 (%3).%4").arg(folder, base).arg(n).arg(extension);
    return candidate;
}

void Remember(int application, const QString& document)
{
    WrittenDocuments& documents = Documents();
    std::lock_guard guard(documents.lock);
    documents.byApplication[size_t(application)] = Fingerprint(document);
}

// The file in a profile folder that names the process whose folder it is.
const char* const kOwnerFile = ".owner";

// Removes the profile folders of sessions that ended without removing theirs (a program that was
// killed): those whose process is gone.
void RemoveLeftProfiles(const QDir& temp)
{
    const QStringList folders =
        temp.entryList({QStringLiteral("office-profile-*")}, QDir::Dirs | QDir::Hidden);
    for (const QString& name : folders) {
        const QString path = temp.filePath(name);
        QFile owner(path + "/" + kOwnerFile);
        if (QFileInfo(path).ownerId() != ::getuid() || !owner.open(QIODevice::ReadOnly))
            continue;
        const pid_t pid = pid_t(owner.readAll().trimmed().toInt());
        if (pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH)
            QDir(path).removeRecursively();
    }
}

struct Profile
{
    std::mutex lock;
    std::unique_ptr<QTemporaryDir> folder;
};

Profile& SessionProfile()
{
    static Profile profile;
    return profile;
}

// The helper's LibreOffice profile: one private folder for the whole session, so that only
// the first run pays for making it. Removed when the program ends, or by a later session when
// this one is killed.
QString ProfileFolder()
{
    Profile& profile = SessionProfile();
    std::lock_guard guard(profile.lock);
    std::unique_ptr<QTemporaryDir>& folder = profile.folder;
    if (!folder) {
        RemoveLeftProfiles(QDir(quorvex::TempFolder()));
        folder = std::make_unique<QTemporaryDir>(quorvex::TempFolder() + "/office-profile-XXXXXX");
        QFile owner(folder->filePath(QString::fromLatin1(kOwnerFile)));
        if (folder->isValid() && owner.open(QIODevice::WriteOnly))
            owner.write(QByteArray::number(::getpid()));
    }
    return folder->isValid() ? folder->path() : QString();
}

// An office ended from outside may leave its profile half made or half written, on which the
// next start can hang: the next run makes a new one.
void DropProfileFolder()
{
    Profile& profile = SessionProfile();
    std::lock_guard guard(profile.lock);
    profile.folder.reset();
}

QStringList PictureExtensions()
{
    QStringList extensions;
    GetImageTypeExtensions(0, extensions);
    return extensions;
}

// The helper writes the document to this name first (see quorvex-office.py).
QString StoreName(const QString& document)
{
    const QFileInfo info(document);
    return info.absolutePath() + "/." + info.fileName() + ".store~";
}

// The lock files LibreOffice keeps beside what it has open: the document and the helper's
// temporary file.
QStringList LockNames(const QString& document)
{
    QStringList locks;
    for (const QString& opened : {document, StoreName(document)}) {
        const QFileInfo info(opened);
        locks << info.absolutePath() + "/.~lock." + info.fileName() + "#";
    }
    return locks;
}

bool OnUserInterfaceThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

int StallMs()
{
    const int seam = GetOutputSeams().officeStallMs;
    return seam > 0 ? seam : kDefaultStallMs;
}

int QuietMs()
{
    const int seam = GetOutputSeams().officeQuietMs;
    return seam > 0 ? seam : kDefaultQuietMs;
}

// The processor time (clock ticks) the processes of a process group have used so far, ended
// ones that were waited for included.
qint64 GroupTicks(qint64 group)
{
    qint64 ticks = 0;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool number = false;
        entry.toInt(&number);
        if (!number)
            continue;
        QFile stat("/proc/" + entry + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid pgrp ... utime stime cutime cstime": the fields after the name.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 14 && fields[2].toLongLong() == group)
            ticks += fields[11].toLongLong() + fields[12].toLongLong() + fields[13].toLongLong() +
                     fields[14].toLongLong();
    }
    return ticks;
}

enum class Ending { Finished, NotStarted, Cancelled, Stalled };

struct HelperRun
{
    Ending ending = Ending::Finished;
    bool crashed = false; // ended by a signal
    bool clean = false;   // ended by itself with status 0: its office ended as it should
    QString startError;
    QList<QJsonObject> events;
    QByteArray badLine;
    QByteArray errors;
};

void KillGroup(qint64 group)
{
    if (group > 0)
        ::kill(-pid_t(group), SIGKILL);
}

// Runs the helper in a process group of its own (with the soffice it starts), under the
// progress window on the user-interface thread; Cancel or a run that makes no progress kill the
// group. The helper is told to end (and ends its office) when the thread that started it ends,
// so a program that ends or is killed while the helper runs leaves no office behind.
HelperRun RunHelper(int application, const QStringList& arguments, const QStringList& files)
{
    const OutputSeams& seams = GetOutputSeams();
    HelperRun run;
    QProcess process;
    process.setChildProcessModifier([parent = ::getpid()] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) // the program ended before the line above
            ::raise(SIGTERM);
    });
    process.start(seams.officeInterpreter.isEmpty() ? QString::fromLatin1(kSystemPython)
                                                    : seams.officeInterpreter,
                  arguments);
    if (!process.waitForStarted(10000)) {
        run.ending = Ending::NotStarted;
        run.startError = process.program() + ": " + process.errorString();
        return run;
    }
    const qint64 group = process.processId();
    std::unique_ptr<TransferProgressWindow> window;
    if (OnUserInterfaceThread())
        window = MakeTransferProgressWindow(outputids::IDD_FTP_PROGRESS,
                                            QString::fromLatin1(KindOf(application).caption));
    const int stallMs = StallMs();
    const int quietMs = QuietMs();
    QElapsedTimer sinceEvent, sinceWork, sinceCpuRead;
    sinceEvent.start();
    sinceWork.start();
    sinceCpuRead.start();
    qint64 ticks = GroupTicks(group);
    QByteArray pending;
    const auto readLines = [&] {
        pending += process.readAllStandardOutput();
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0;) {
            const QByteArray line = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            if (line.isEmpty())
                continue;
            const QJsonDocument json = QJsonDocument::fromJson(line);
            if (json.isObject())
                run.events << json.object();
            else if (run.badLine.isEmpty())
                run.badLine = line;
        }
    };
    // The window's events may take the helper's end (its process notifier is among them): then
    // the process is no longer running and waitForFinished, which is false for a process that
    // has finished already, would never end the loop.
    while (process.state() != QProcess::NotRunning && !process.waitForFinished(window ? 50 : 200)) {
        const qsizetype told = run.events.size();
        readLines();
        if (run.events.size() != told || !run.badLine.isEmpty()) {
            sinceEvent.restart();
            sinceWork.restart();
        }
        if (sinceCpuRead.elapsed() >= std::min(kCpuReadMs, stallMs / 2)) {
            sinceCpuRead.restart();
            // Fewer ticks than before: a process of the group ended, which is work done too.
            const qint64 now = GroupTicks(group);
            if (now != ticks)
                sinceWork.restart();
            ticks = now;
        }
        if (window) {
            int done = 0;
            for (const QJsonObject& event : run.events)
                done += event.contains("file");
            window->UpdateFiles(files.value(std::min(done, int(files.size()) - 1)), done,
                                int(files.size()));
            QCoreApplication::processEvents();
            if (window->Cancelled()) {
                run.ending = Ending::Cancelled;
                break;
            }
        }
        if (sinceWork.elapsed() > stallMs || sinceEvent.elapsed() > quietMs) {
            run.ending = Ending::Stalled;
            break;
        }
    }
    run.crashed = run.ending == Ending::Finished && process.exitStatus() == QProcess::CrashExit;
    run.clean = run.ending == Ending::Finished && !run.crashed && process.exitCode() == 0;
    // Whatever ended the run, nothing of the helper stays: a helper stopped from outside leaves
    // the soffice it started, and one that gave up may have left an office that did not end.
    // The group outlives its leader while a member runs, so its number is not taken meanwhile.
    KillGroup(group);
    process.waitForFinished(5000);
    readLines();
    if (!pending.trimmed().isEmpty() && run.badLine.isEmpty())
        run.badLine = pending.trimmed();
    run.errors = process.readAllStandardError().trimmed();
    return run;
}

QString Tail(const QByteArray& text)
{
    constexpr qsizetype kShown = 600;
    const QString all = QString::fromUtf8(text);
    return all.size() > kShown ? "..." + all.right(kShown) : all;
}

void Say(const QString& text)
{
    AskMessage(text, MB_OK | MB_ICONERROR);
}

void TellAddition(const QString& document)
{
    if (const auto& status = GetOutputServices().statusMessage)
        status(QStringLiteral("Added to %1").arg(QDir::toNativeSeparators(document)));
}

} // namespace

QString OfficeHelperPath()
{
    const QString seam = GetOutputSeams().officeHelper;
    if (!seam.isEmpty())
        return seam;
    const QString beside =
        QCoreApplication::applicationDirPath() + QStringLiteral("/" QV_OFFICE_HELPER_NAME);
    return QFileInfo::exists(beside) ? beside : QStringLiteral(QV_OFFICE_HELPER_BUILT);
}

bool RunOfficeOutput(int application, const QStringList& files, int target, int link,
                     const QString& beside)
{
    if (files.isEmpty() || application < 0 || application > 2)
        return false;
    const OfficeKind& kind = KindOf(application);
    const QString profile = ProfileFolder();
    if (profile.isEmpty()) {
        Say(QStringLiteral("Could not start: LibreOffice (no folder for its profile in %1)")
                .arg(quorvex::TempFolder()));
        return false;
    }
    const QString document = TargetDocument(application, beside.isEmpty() ? files.first() : beside);
    QStringList arguments{OfficeHelperPath(), "--kind", kind.helperKind, "--document",
                          document, "--profile", profile, "--picture-extensions",
                          PictureExtensions().join(',')};
    if (application == OfficeApplication::Excel && target == 0)
        arguments << "--new-sheet";
    if (link)
        arguments << "--link";
    arguments << "--";
    for (const QString& file : files)
        arguments << QFileInfo(file).absoluteFilePath();

    // A lock there before the run is another program's; one the run left (LibreOffice does not
    // always remove its own, and a stopped helper never does) would tell the user's next opening
    // that the document is in use.
    QStringList leftLocks;
    for (const QString& lock : LockNames(document))
        if (!QFileInfo(lock).exists())
            leftLocks << lock;
    const HelperRun run = RunHelper(application, arguments, files);
    if (!run.clean)
        DropProfileFolder();
    // A helper stopped while it stored leaves its temporary file; the document is whole.
    QFile::remove(StoreName(document));
    for (const QString& lock : leftLocks)
        QFile::remove(lock);
    switch (run.ending) {
    case Ending::NotStarted:
        Say(QStringLiteral("Could not start: LibreOffice (%1)\n\n%2")
                .arg(run.startError, QString::fromLatin1(kInstallHint)));
        return false;
    case Ending::Cancelled:
        // The user stopped it: nothing to tell.
        return false;
    case Ending::Stalled:
        // An office that hung while it ended, after the document was stored, did the work.
        if (std::any_of(run.events.begin(), run.events.end(),
                        [](const QJsonObject& event) { return event.contains("stored"); }))
            break;
        Say(QStringLiteral("%1 stopped making progress and was ended; the document was not "
                           "changed.\n\nTry again. If it happens again, check that LibreOffice "
                           "starts (soffice --headless).")
                .arg(QString::fromLatin1(kind.caption)));
        return false;
    case Ending::Finished:
        break;
    }
    if (!run.badLine.isEmpty()) {
        Say(QStringLiteral("%1 failed: %2")
                .arg(QString::fromLatin1(kind.caption),
                     Tail(run.errors.isEmpty() ? run.badLine : run.errors)));
        return false;
    }
    bool handledAll = true;
    bool stored = false;
    bool created = false;
    QString failure;
    int reported = 0;
    int inserted = 0;
    for (const QJsonObject& event : run.events) {
        if (event.contains("start")) {
            QString text = QStringLiteral("Could not start: LibreOffice (%1)").arg(event["what"].toString());
            if (event["missing"].toBool())
                text += "\n\n" + QString::fromLatin1(kInstallHint);
            Say(text);
            return false;
        }
        if (event.contains("file")) {
            ++reported;
            if (event.contains("error")) {
                handledAll = false;
                failure = QStringLiteral("Could not insert picture.\n\n%1\n(%2)")
                              .arg(QDir::toNativeSeparators(event["file"].toString()),
                                   event["error"].toString());
            }
            inserted += event["done"].toBool();
        } else if (event.contains("stored")) {
            stored = true;
            created = event["created"].toBool();
        } else if (event.contains("store")) {
            handledAll = false;
            failure = QStringLiteral("Could not write %1: %2")
                          .arg(QDir::toNativeSeparators(document), event["what"].toString());
        }
    }
    if (stored) {
        Remember(application, document);
        if (created)
            QDesktopServices::openUrl(QUrl::fromLocalFile(document));
        else
            TellAddition(document);
    }
    if (!failure.isEmpty()) {
        Say(failure);
        return false;
    }
    if (inserted > 0 && !stored) {
        // Ended between the insertions and the store: the document is as it was.
        Say(QStringLiteral("%1 ended before it stored %2: nothing was written.%3")
                .arg(QString::fromLatin1(kind.caption), QDir::toNativeSeparators(document),
                     run.errors.isEmpty() ? QString() : "\n\n" + Tail(run.errors)));
        return false;
    }
    if (reported < files.size()) {
        Say(QStringLiteral("%1 failed: %2")
                .arg(QString::fromLatin1(kind.caption),
                     run.errors.isEmpty() && run.crashed ? QStringLiteral("it ended unexpectedly.")
                                                         : Tail(run.errors)));
        return false;
    }
    return handledAll;
}

bool RunOfficeOutputOn(int application, const CaptureResult& result, int target, int link)
{
    if (result.Text.isEmpty() || result.Files.isEmpty())
        return RunOfficeOutput(application, result.Files, target, link);
    // The text goes in from a private file named like the document it came from.
    const QTemporaryDir folder(quorvex::TempFolder() + "/office-text-XXXXXX");
    const QString textFile =
        folder.path() + "/" + QFileInfo(result.Files.first()).completeBaseName() + ".txt";
    QFile out(textFile);
    const QByteArray text = result.Text.toUtf8();
    if (!folder.isValid() || !out.open(QIODevice::WriteOnly) || out.write(text) != text.size()
        || !out.flush()) {
        Say(QStringLiteral("Could not write the text for %1: %2")
                .arg(QString::fromLatin1(KindOf(application).caption), out.errorString()));
        return false;
    }
    out.close();
    const QStringList pictures = PictureExtensions();
    QStringList files{textFile};
    for (const QString& file : result.Files)
        if (pictures.contains(QFileInfo(file).suffix().toLower()))
            files << file;
    return RunOfficeOutput(application, files, target, link, result.Files.first());
}
