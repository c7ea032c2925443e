#pragma once
// What the outputs ask of the user: message boxes, a yes/no question and the file prompts. The
// outputs folder opens no windows; the application registers the real dialogs at start-up.
// Without them a message goes to the log, a question is answered "no" and a prompt is cancelled,
// the answers that never write or overwrite a file nobody asked for.

#include <QString>

#include <functional>

struct OutputUi
{
    // A message box with an OK button.
    std::function<void(const QString& text)> message;
    // A yes/no question; true for yes.
    std::function<bool(const QString& text)> question;
    // The image save prompt: path out, colour depth in and out; true when confirmed.
    std::function<bool(QString& path, int& colorDepth)> promptImageFile;
    // A file save prompt with a filter text and a default extension; true when confirmed.
    std::function<bool(const QString& filter, const QString& defaultExt, QString& path)>
        promptSaveFile;
};

// Replaces the handlers (process-wide); empty members keep the safe default.
void SetOutputUi(OutputUi ui);

void OutputMessage(const QString& text);
bool OutputQuestion(const QString& text);
bool OutputPromptImageFile(QString& path, int& colorDepth);
bool OutputPromptSaveFile(const QString& filter, const QString& defaultExt, QString& path);
