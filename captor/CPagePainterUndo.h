#pragma once
// "General" of the image editor's options: the editor's background colour and its undo level.
// The owner sets both (and a second colour it keeps) before the sheet runs and stores them after
// OK. A skinned page: it takes the program's dialog background.

#include "controls/CPageSkin.h"
#include "controls/EditSpinSlider.h"

class CPagePainterUndo : public CPageSkin
{
    DECLARE_MESSAGE_MAP()

public:
    static constexpr UINT IDD = 32271;
    static constexpr int IDC_BACKGROUND = 503;
    static constexpr int IDC_UNDO_EDIT = 1137;
    static constexpr int IDC_UNDO_SPIN = 1138;
    static constexpr int IDC_UNDO_SLIDER = 1136;

    CPagePainterUndo();

    BOOL OnInitDialog() override;
    void OnColor();

    COLORREF m_background = 0xCCCCCC;
    COLORREF m_second = 0xFFFFFF; // kept for the owner; no control shows it
    long m_nUndoLevel = 20;       // 0..100

private:
    void ExchangeBackground(CDataExchange* pDX, int id);

    EditSpinSlider m_undo;
};
