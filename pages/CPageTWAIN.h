#pragma once
// The scanner and camera input page: the current source device, chosen among the scanner
// devices the system offers ("&Select...").

#include "pages/CPageInput.h"

#include <QStringList>

class CTWAINOptions;

class CPageTWAIN : public CPageInput
{
public:
    CPageTWAIN();

    BOOL OnInitDialog() override;
    // Lists the devices in a small dialog; a chosen one becomes the source. No device or a
    // failing scanner library: a message, and the source stays.
    void OnSelectSource();
    CTWAINOptions* Options() const;
};
