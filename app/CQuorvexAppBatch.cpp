// The application's batch commands: batch processing (files through effects into one file type)
// and batch output (files handed to an output list).

#include "app/CQuorvexApp.h"
#include "batch/BatchRun.h"
#include "options/CaptureResult.h"
#include "controls/CTransferProgressDlg.h"
#include "pages/BatchWizards.h"
#include "pages/Ids.h"
#include "platform/base/Ask.h"
#include "resources/StringTable.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>

namespace {

// Takes files from a wizard and either converts them or hands them to a list of outputs.
// Processing plans the targets, asks once about results already there, lets a BatchRun's workers
// convert while a local event loop keeps the progress window responsive, then sums up the outcomes
// in one message. Unless cancelled, it can go on to batch output with the same source files.
constexpr int kReplace = 0, kSkip = 1, kCancel = 2;

// Replace (0), skip (1) or cancel (2) the results that are there already; skip when none is.
int AskAboutExisting(const std::vector<BatchItem>& items)
{
    int existing = 0, sources = 0;
    for (const BatchItem& item : items) {
        existing += item.exists ? 1 : 0;
        sources += item.targetIsSource ? 1 : 0;
    }
    // Nothing to ask about: the caller goes on as if the user had chosen to skip.
    if (existing == 0)
        return kSkip;
    QString text = existing == 1 ? QStringLiteral("1 file of the batch's results is there already")
                                 : QStringLiteral("%1 files of the batch's results are there already").arg(existing);
    // With three results there, one of them also a source, the text reads "3 files ... are there
    // already (1 of them is a source file of the batch)".
    if (sources > 0)
        text += sources == 1 ? QStringLiteral(" (1 of them is a source file of the batch)")
                             : QStringLiteral(" (%1 of them are source files of the batch)").arg(sources);
    text += QStringLiteral(".\nReplace them with the results, or skip them and keep them as they are?");
    PromptRequest request;
    request.kind = PromptRequest::Buttons;
    request.caption = LoadStringText(pages_ids::IDS_BATCH_PROCESSING_WIZARD);
    request.text = text;
    // The result is compared with kReplace, kSkip and kCancel, so the buttons must keep the order
    // 0, 1, 2.
    request.buttons = {QStringLiteral("&Replace"), QStringLiteral("&Skip Them"), QStringLiteral("Cancel")};
    request.defaultButton = kSkip;
    request.cancelButton = kCancel;
    return Ask(request).result;
}

// Runs the batch with its progress window; true unless the user cancelled it.
bool RunWithProgress(BatchRun& run)
{
    CTransferProgressDlg progress(LoadStringText(pages_ids::IDS_BATCH_PROCESSING_WIZARD),
                                  QApplication::activeWindow());
    progress.setWindowModality(Qt::ApplicationModal);
    progress.SetFileProgress(run.GetCount() > 0 ? run.GetItem(0).source : QString(), 0, run.GetCount());
    progress.show();
    QEventLoop loop;
    int ended = 0;
    // The callback gets the index of a file, or a negative number when a worker ends. The index is
    // captured by value because the queued call runs after the callback has returned. The counter
    // changes only in the window's thread and so needs no lock; with four workers the fourth end
    // quits the loop. Ends posted before the loop starts wait in the queue and are not lost.
    run.Start([&](int index) {
        // Posted to the window's thread; the loop below waits for every worker's end.
        QMetaObject::invokeMethod(&progress, [&, index] {
            if (index < 0) {
                if (++ended == run.GetWorkerCount())
                    loop.quit();
                return;
            }
            if (progress.IsCancelled())
                run.Cancel();
            progress.SetFileProgress(run.GetItem(index).source, run.GetDoneCount(), run.GetCount());
        }, Qt::QueuedConnection);
    });
    // Cancel in the window: the workers read the flag before their next file.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &progress, [&] {
        if (progress.IsCancelled())
            run.Cancel();
    });
    // Polling every 50 ms passes a cancel on even while a long file brings no progress call.
    watch.start(50);
    loop.exec();
    // The last end is posted from within a worker's callback, so the loop can quit before that
    // worker has returned.
    run.Wait();
    // Posted updates still queued must not outlive the loop's locals.
    QCoreApplication::removePostedEvents(&progress, QEvent::MetaCall);
    return !run.IsCancelled();
}

QString Summary(const BatchRun& run, const QString& folder, bool finished)
{
    int written = 0, kept = 0;
    QStringList failures;
    for (int i = 0; i < run.GetCount(); ++i) {
        const BatchOutcome& outcome = run.GetOutcome(i);
        switch (outcome.state) {
        case BatchOutcome::Written: ++written; break;
        case BatchOutcome::Kept: ++kept; break;
        case BatchOutcome::Unreadable:
        case BatchOutcome::NotWritten:
            // Both values go in with one call, so a "%2" within a file name is not taken for a
            // marker.
            failures << QStringLiteral("%1: %2").arg(run.GetItem(i).source, outcome.reason);
            break;
        case BatchOutcome::NotRun: break;
        }
    }
    QString text = finished ? QStringLiteral("Batch processing is done.")
                            : QStringLiteral("Batch processing was cancelled.");
    // The folder is filled in last, so no later argument can replace a percent sequence in its
    // path.
    text += QStringLiteral("\n%1 of %2 files written to %3.").arg(written).arg(run.GetCount()).arg(folder);
    if (kept > 0)
        text += QStringLiteral("\n%1 kept as they were (the results were there already).").arg(kept);
    // Counted from the run's progress, not from the outcomes: 10 files with 6 done gives "4 not
    // started".
    if (!finished)
        text += QStringLiteral("\n%1 not started.").arg(run.GetCount() - run.GetDoneCount());
    if (!failures.isEmpty())
        text += QStringLiteral("\n%1 not processed:\n").arg(failures.size()) + failures.join('\n');
    return text;
}

} // namespace

void CQuorvexApp::OnBatchProcessing()
{
    CBatchProcessingWiz97 wizard;
    if (wizard.DoModal() != ID_WIZFINISH)
        return;
    const QStringList sources = wizard.InputPage.Files;
    CPageOutputFolderAndFile& page = wizard.FolderPage;
    CNameTemplate& names = page.ImageFile.m_NameTemplate;
    QString extension, folder;
    names.GetExtension(extension);
    // The folder must exist before the planning below, which looks for results already there.
    if (!names.GetDirectory(folder, pages_ids::IDS_BATCH_FOLDER)) {
        AskMessage(QStringLiteral("The output folder \"%1\" cannot be made.").arg(folder), MB_ICONEXCLAMATION);
        return;
    }
    std::vector<BatchItem> items = PlanBatch(sources, folder, extension,
                                             page.UsesAutomaticNames() ? &names : nullptr);
    const int existing = AskAboutExisting(items);
    // Any answer other than replace or skip ends the command before a file is touched.
    if (existing != kReplace && existing != kSkip)
        return;
    BatchRun run(std::move(items), wizard.EffectPage.Filters, page.ImageFile.m_nImageColorDepth,
                 existing == kReplace);
    const bool finished = RunWithProgress(run);
    // One file unreadable or not written is enough for the warning icon; files kept or not run do
    // not count as failures.
    bool failed = false;
    for (int i = 0; i < run.GetCount(); ++i)
        failed = failed || run.GetOutcome(i).state == BatchOutcome::Unreadable ||
                 run.GetOutcome(i).state == BatchOutcome::NotWritten;
    AskMessage(Summary(run, folder, finished), failed ? MB_ICONWARNING : MB_ICONINFORMATION);
    // A cancelled run still gets its summary, but neither opens the folder nor goes on to batch
    // output.
    if (!finished)
        return;
    if (wizard.SummaryPage.ShowOutputFolder)
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    // The outputs get the original source files, not the converted results.
    if (wizard.SummaryPage.ContinueToBatchOutput)
        RunBatchOutput(sources);
}

void CQuorvexApp::OnBatchOutput()
{
    RunBatchOutput({});
}

void CQuorvexApp::RunBatchOutput(const QStringList& files)
{
    CBatchOutputWiz97 wizard;
    wizard.InputPage.Files = files;
    if (wizard.DoModal() != ID_WIZFINISH)
        return;
    CaptureResult result;
    // Read back from the page, not from the parameter, which only presets a list the wizard may
    // have changed.
    result.Files = wizard.InputPage.Files;
    wizard.OutputPage.Outputs.Run(result);
}
