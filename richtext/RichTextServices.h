#pragma once
// What the rich-text editor needs from the program above it. The program installs it once at
// start-up, on the user-interface thread; tests install their own. Without it the command that
// uses it is disabled.

#include "platform/base/ProcessWide.h"

#include <QString>

#include <functional>

struct RichTextServices
{
    // A new desktop text note holding the text; false when none was made.
    std::function<bool(const QString& text)> textNote;
};

inline void SetRichTextServices(RichTextServices services)
{
    ProcessWide<RichTextServices>() = std::move(services);
}
inline const RichTextServices& GetRichTextServices()
{
    return ProcessWide<RichTextServices>();
}
