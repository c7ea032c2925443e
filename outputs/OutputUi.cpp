/*
 * Hands the outputs' messages, questions and prompts to one process-wide set of handlers, guarded
 * by a mutex.
 */
#include "outputs/OutputUi.h"

#include <QtDebug>

#include <mutex>

namespace {

std::mutex g_lock;
OutputUi g_ui;

// Returns a copy so that handlers run with the lock released; otherwise an open dialog would hold
// up other threads, and a handler calling OutputMessage would deadlock.
OutputUi Current()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_ui;
}

} // namespace

void SetOutputUi(OutputUi ui)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_ui = std::move(ui);
}

void OutputMessage(const QString& text)
{
    const OutputUi ui = Current();
    if (ui.message)
        ui.message(text);
    else
        qWarning().noquote() << text;
}

bool OutputQuestion(const QString& text)
{
    const OutputUi ui = Current();
    return ui.question ? ui.question(text) : false;
}

bool OutputPromptImageFile(QString& path, int& colorDepth)
{
    const OutputUi ui = Current();
    return ui.promptImageFile ? ui.promptImageFile(path, colorDepth) : false;
}

bool OutputPromptSaveFile(const QString& filter, const QString& defaultExt, QString& path)
{
    const OutputUi ui = Current();
    return ui.promptSaveFile ? ui.promptSaveFile(filter, defaultExt, path) : false;
}
