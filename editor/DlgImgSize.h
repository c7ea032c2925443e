#pragma once
// "Image Size": a new pixel size for the current layer, typed in pixels or in percent of the size
// it starts with, optionally keeping the aspect ratio, and the stretch quality. OK refuses a size
// that is not above 0 or whose 24-bit image would pass 200 MB, clamps each side to 1..10000 and
// leaves the result in the members.

#include "platform/framework/CDialog.h"

class DlgImgSize : public CDialog
{
public:
    DlgImgSize(int nWidth, int nHeight, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

    // Each runs when the user edits that field.
    void OnChangeWidth();
    void OnChangeHeight();
    void OnChangeWidthPercent();
    void OnChangeHeightPercent();

    int m_nWidth;
    int m_nHeight;
    int m_nQuality = 1; // 0 good, 1 best
    int m_nWidthPercent = 100;
    int m_nHeightPercent = 100;
    int m_bKeepAspect = 1;

private:
    // Reads the edits and the check without messages; false when the edited field holds no
    // number.
    bool ReadQuietly(int changedId);
    // Shows the computed values in every field but the one being typed in.
    void ShowValues(int changedId);

    int m_nStartWidth;
    int m_nStartHeight;
};

// The kilobytes a 24-bit image of that size takes, at least 1.
long long ImageKilobytes(int width, int height);
