#pragma once
// The auto-scroll rules that the window and region options embed, stored among their values.

#include "platform/base/WinTypes.h"

#include <QString>

template <class T> class OptionFields;

class CAutoScrollOptions
{
public:
    BOOL Save(const QString& key);
    BOOL Load(const QString& key);

    static const OptionFields<CAutoScrollOptions>& Fields();

    int AutoScrollMethod = 0; // 0 none, 1 vertical, 2 horizontal, 3 both
    int ForegroundScrollingWindow = 1;
    int StartingPosition = 3; // bit 1 from the top, bit 2 from the left
    int WindowScrollDelay = 500;
    int CustomScrollArrows = 0; // not stored
    int ScrollIEDocument = 1;
};
