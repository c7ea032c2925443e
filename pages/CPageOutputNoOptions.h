#pragma once
// The page of an output without settings (clipboard, screen note): a banner saying so, reaching
// to 10 pixels short of the sheet's right edge.

#include "pages/CPageOutput.h"

class CDlgBanner;

class CPageOutputNoOptions : public CPageOutput
{
public:
    explicit CPageOutputNoOptions(UINT nIDCaption = 0);

    BOOL OnInitDialog() override;

    CDlgBanner* Banner = nullptr;
};
