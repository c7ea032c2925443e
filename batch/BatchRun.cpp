/*
 * Turns a list of image paths into planned targets, then loads, filters and saves the images on
 * several threads. PlanBatch runs first, on one thread, and settles every target, so workers never
 * negotiate names. Its items go to a BatchRun, whose Start launches threads that claim indexes
 * from one shared counter and store each result in the outcome slot of the same index. Outcomes
 * are safe to read from other threads after Wait.
 */
#include "batch/BatchRun.h"

#include "options/CNameTemplate.h"
#include "imaging/FCImageHandleFactory.h"
#include "imaging/FCObjImage.h"
#include "imaging/FCThreadPool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

// One spelling per file, so that two names of one file compare equal.
QString SamePath(const QString& path)
{
    const QFileInfo info(path);
    // Empty for a path that does not exist, so a target still to be written is compared by its
    // cleaned absolute path.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// "name.ext", else "name (2).ext", "name (3).ext", ... the first that is not taken.
QString FirstUntaken(const QString& folder, const QString& title, const QString& extension,
                     const QSet<QString>& taken)
{
    const QString suffix = extension.isEmpty() ? QString() : "." + extension;
    QString path = folder + "/" + title + suffix;
    // With "a.png" and "a (2).png" taken, n goes 2, 3 and the result is "a (3).png".
    for (int n = 2; taken.contains(SamePath(path)); ++n)
        path = folder + "/" + QStringLiteral("%1 (%2)").arg(title).arg(n) + suffix;
    return path;
}

} // namespace

std::vector<BatchItem> PlanBatch(const QStringList& sources, const QString& folder,
                                 const QString& extension, CNameTemplate* automatic)
{
    const QString dir = QDir::cleanPath(QString(folder).replace('\\', '/'));
    QSet<QString> sourcePaths;
    for (const QString& source : sources)
        sourcePaths.insert(SamePath(source));
    // Every source is reserved before the first target is chosen, so an early item cannot claim
    // the file of a later one.
    QSet<QString> taken = sourcePaths;
    std::vector<BatchItem> items;
    items.reserve(size_t(sources.size()));
    for (const QString& source : sources) {
        BatchItem item;
        item.source = source;
        const QString own = SamePath(source);
        // A result may replace its own source, never another one.
        taken.remove(own);
        QString title = QFileInfo(source).completeBaseName();
        if (automatic) {
            title.clear();
            automatic->GenerateName(title);
            // A slash in a generated name would otherwise be read as a subfolder.
            title.replace('/', '-');
        }
        item.target = FirstUntaken(dir, title, extension, taken);
        const QString target = SamePath(item.target);
        // Reserved again even when the result went elsewhere, since items with other sources must
        // still avoid this file.
        taken.insert(own);
        taken.insert(target);
        item.exists = QFileInfo::exists(item.target);
        item.targetIsSource = item.exists && target == own;
        items.push_back(std::move(item));
    }
    return items;
}

// m_Outcomes is sized from m_Items, not from the moved-from parameter, which relies on m_Items
// being declared first.
BatchRun::BatchRun(std::vector<BatchItem> items, const CImageFilters& filters, int depth,
                   bool replaceExisting, int workers)
    : m_Items(std::move(items)), m_Outcomes(m_Items.size()), m_nDepth(depth),
      m_bReplace(replaceExisting)
{
    m_Filters = filters;
    const int processors = int(std::max(1u, std::thread::hardware_concurrency()));
    // No more workers than items, but at least one: 8 processors and 3 items give 3, an empty list
    // gives 1, so finished(-1) still comes.
    m_nWorkers = std::clamp(workers > 0 ? workers : processors, 1,
                            std::max(1, int(m_Items.size())));
}

BatchRun::~BatchRun()
{
    // Cancelling first limits the wait to files in progress; the threads use this object's members
    // and must end before those go.
    Cancel();
    Wait();
}

void BatchRun::Start(std::function<void(int)> finished)
{
    // The list is not emptied by Wait, so an object runs once.
    if (!m_threads.empty())
        return;
    m_finished = std::move(finished);
    for (int i = 0; i < m_nWorkers; ++i)
        m_threads.emplace_back([this] { Work(); });
}

void BatchRun::Wait()
{
    // The joinable test lets the destructor wait again after a caller did. Not for use inside
    // finished: a thread cannot join itself.
    for (std::thread& t : m_threads)
        if (t.joinable())
            t.join();
}

void BatchRun::Work()
{
    FCThreadPool::RunInlineOnThisThread(true);
    for (;;) {
        if (m_bCancel)
            break;
        // The atomic step hands each index to one worker, so outcome slots need no lock. The
        // counter may pass the end: 5 items and 3 workers can leave it at 8.
        const int index = m_nNext.fetch_add(1);
        if (index >= int(m_Items.size()))
            break;
        m_Outcomes[size_t(index)] = Process(m_Items[size_t(index)]);
        ++m_nDone;
        // Workers may call this at the same time, so the callback must bear concurrent calls.
        if (m_finished)
            m_finished(index);
    }
    FCThreadPool::RunInlineOnThisThread(false);
    if (m_finished)
        m_finished(-1);
}

BatchOutcome BatchRun::Process(const BatchItem& item) const
{
    BatchOutcome outcome;
    if (item.exists && !m_bReplace) {
        outcome.state = BatchOutcome::Kept;
        return outcome;
    }
    const QFileInfo source(item.source);
    FCObjImage image;
    const std::filesystem::path sourcePath(QFile::encodeName(item.source).toStdString());
    if (!image.Load(sourcePath) || !image.IsValidImage()) {
        outcome.state = BatchOutcome::Unreadable;
        // The reader's own reason where it gave one.
        outcome.reason = !source.exists()       ? QStringLiteral("the file is not there")
                         : !source.isReadable() ? QStringLiteral("the file cannot be read")
                                                : QString::fromStdString(
                                                      ImageLoadFailureReason(sourcePath));
        return outcome;
    }
    image.ConvertToTrueColor(32);
    CImageFilters filters;
    {
        // The lock covers only the copy; filtering then runs in parallel on each worker's own
        // list.
        std::lock_guard lock(m_filtersLock);
        filters = m_Filters;
    }
    ApplyFilters(filters, image);
    if (!SaveImageFile(image, QFile::encodeName(item.target).constData(), m_nDepth)) {
        // The folder is examined only after a failed save, and its problems take precedence over
        // the system's reason.
        const QFileInfo folder(QFileInfo(item.target).absolutePath());
        outcome.state = BatchOutcome::NotWritten;
        outcome.reason = !folder.isDir()        ? QStringLiteral("the output folder is not there")
                         : !folder.isWritable() ? QStringLiteral("the output folder cannot be written")
                                                : QStringLiteral("%1 could not be written")
                                                      .arg(QFileInfo(item.target).fileName());
        // The system's own reason where it gave one (No space left on device).
        if (const std::string why = ImageSaveFailureReason(); !why.empty() && folder.isDir()
                                                                        && folder.isWritable())
            outcome.reason = QStringLiteral("%1 could not be written: %2")
                                 .arg(QFileInfo(item.target).fileName(), QString::fromStdString(why));
        return outcome;
    }
    outcome.state = BatchOutcome::Written;
    return outcome;
}
