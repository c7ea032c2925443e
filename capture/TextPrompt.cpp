/*
 * Keeps one process-wide prompt handler behind a mutex; a prompt runs a copy of it.
 */
#include "capture/TextPrompt.h"

#include <mutex>

namespace {

std::mutex g_lock;
TextPromptHandler g_handler;

} // namespace

void SetTextPromptHandler(TextPromptHandler handler)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_handler = std::move(handler);
}

bool PromptForText(const QString& caption, QString& text)
{
    TextPromptHandler handler;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        // Copied so that the handler runs unlocked: an open dialog then blocks no other thread
        // that needs the lock.
        handler = g_handler;
    }
    return handler ? handler(caption, text) : false;
}
