#pragma once
// What tests replace in the rich-text editor: the converter libraries of foreign file formats.
// The program has none. Set on the user-interface thread while no converter runs.

#include "platform/base/ProcessWide.h"

#include <QString>

#include <functional>
#include <memory>

class IConverterLibrary;

struct RichTextSeams
{
    // The converter library of the name. Empty, or a null result: no converter.
    std::function<std::unique_ptr<IConverterLibrary>(const QString& name)> converterFactory;
};

inline void SetRichTextSeams(RichTextSeams seams)
{
    ProcessWide<RichTextSeams>() = std::move(seams);
}
inline const RichTextSeams& GetRichTextSeams()
{
    return ProcessWide<RichTextSeams>();
}
