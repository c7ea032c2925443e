#pragma once
// The background dialog ("General"): the colour behind a capture and whether it is transparent.
// The caller sets Color and Transparent before DoModal and reads them after IDOK.

#include "platform/pack/CBCGPDialog.h"

class CPageInputCommon : public CBCGPDialog
{
public:
    explicit CPageInputCommon(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    // OK takes the check and the colour; Cancel leaves both as the caller set them.
    void OnOK() override;

    COLORREF Color = 0xFFFFFF;
    int Transparent = 0;
};

class CImageCapture;

// The dialog on the image profile's background colour and transparency, written back on OK;
// whether OK was chosen.
BOOL EditBackgroundOptions(CImageCapture& profile, CWnd* pParentWnd);
