#pragma once
// What the rich-text editor's view asks of the window that holds it: the format bar's font boxes
// while the user chooses in them, and the text colour picked for the colour command. The
// editor's main frame implements it and hands it to the view it makes; a view without one reads
// the ribbon's font boxes only and leaves the colour command alone.

#include "platform/base/WinTypes.h"

class QComboBox;

class IWordPadViewHost
{
public:
    // The format bar's font name (ID_FONT_NAME) or size box while it has the focus; null
    // otherwise.
    virtual QComboBox* FocusedFormatBox(UINT nID) const = 0;
    // The colour the text-colour command applies: the format bar's pick that sent it, else the
    // ribbon button's; -1 for the automatic colour.
    virtual COLORREF TakeTextColor() = 0;

protected:
    ~IWordPadViewHost() = default;
};
