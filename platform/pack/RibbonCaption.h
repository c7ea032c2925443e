#pragma once
// The name the ribbon shows and reads out for a category, panel or menu: the first line of its
// text (the second holds its key-tip letters) without the "&" marks.

#include "platform/framework/DialogKit.h"

#include <QString>

namespace ribboncaption {

inline QString DisplayName(const QString& text)
{
    return kit::PlainCaption(text.section('\n', 0, 0));
}

} // namespace ribboncaption
