#pragma once
// "New": the size, resolution and background of a new image. The values come from the settings
// ("doc property") when the dialog is made and go back there on OK, so the new document and the
// next new image start from them. Values out of range are refused with the range message; nothing
// is stored until every value passes.

#include "controls/CDlgSkin.h"

// What the dialog stored last, in the "doc property" section; a value never stored is the default.
// A new image made without the dialog takes its size and background from here too.
struct NewImageSettings
{
    int width = 640;
    int height = 480;
    int color = 0xFFFFFF;
    int resolution = 72;
    int transparent = 0; // 0 the colour, 1 transparent

    static NewImageSettings Read();
    void Write() const;
};

class CNewDlg : public CDlgSkin
{
public:
    explicit CNewDlg(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    // A preset chosen from the list sets its size; "Custom" leaves the size.
    void OnSelectPreset();

    int m_nWidth;
    int m_nHeight;
    int m_nResolution;
    int m_nTransparent; // 0 the colour, 1 transparent
    COLORREF m_crColor;
    int m_nPreset = 0;
};
