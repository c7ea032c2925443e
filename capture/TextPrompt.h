#pragma once
// The one-field text prompt, as the capture code asks for it. The capture folder cannot open
// windows; the application registers the dialog at start-up. Without one every prompt counts as
// cancelled, which is the safe answer for a caller that would otherwise write a file.

#include <QString>

#include <functional>

// caption, text in and out; true when the user confirmed.
using TextPromptHandler = std::function<bool(const QString& caption, QString& text)>;

void SetTextPromptHandler(TextPromptHandler handler);
bool PromptForText(const QString& caption, QString& text);
