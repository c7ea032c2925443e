/*
 * Edits a background colour and an undo level on one options page. The level goes through the
 * m_undo control group, the colour through ExchangeBackground, which serves both directions of the
 * page's data exchange. A command from the colour button reaches OnColor, which reads the controls
 * back at once.
 */
#include "captor/CPagePainterUndo.h"

#include "platform/framework/DataExchange.h"
#include "platform/framework/DialogKit.h"
#include "platform/pack/CBCGPButton.h"

BEGIN_MESSAGE_MAP(CPagePainterUndo, CPageSkin)
    ON_COMMAND(CPagePainterUndo::IDC_BACKGROUND, OnColor)
END_MESSAGE_MAP()

CPagePainterUndo::CPagePainterUndo() : CPageSkin(IDD)
{
    SetCaption("General");
}

BOOL CPagePainterUndo::OnInitDialog()
{
    m_undo.SetControlIds(IDC_UNDO_EDIT, IDC_UNDO_SPIN, IDC_UNDO_SLIDER);
    m_undo.Bind(&m_nUndoLevel, 0, 100);
    kit::Table rows = {
        kit::Label("Painter Background:"),
        kit::Custom<CBCGPColorButton>(IDC_BACKGROUND).Beside()
            .Setup([this](CBCGPColorButton* color) {
                color->EnableAutomaticButton("Automatic", 0xCCCCCC);
                color->EnableOtherButton("Other Colors");
                color->SetColumnsNumber(8);
                color->SetColor(m_background);
            })
            .Bind(kit::Exchange([this](CDataExchange* pDX, int id) { ExchangeBackground(pDX, id); })),
        kit::Label("Undo Level:"),
    };
    // Called right after the "Undo Level:" label enters the list, so that the group's controls
    // follow it.
    m_undo.AddRows(rows, "Undo Level", 60);
    rows.push_back(kit::Stretch());
    kit::Build(this, std::move(rows));
    return CPageSkin::OnInitDialog();
}

// "Automatic" stands for its colour.
void CPagePainterUndo::ExchangeBackground(CDataExchange* pDX, int id)
{
    auto* color = dynamic_cast<CBCGPColorButton*>(GetDlgItem(id));
    if (!color)
        return;
    if (pDX->m_bSaveAndValidate) {
        const COLORREF c = color->GetColor();
        // CLR_AUTOMATIC is a marker, not a colour, so the button's automatic colour is stored
        // instead: 0xCCCCCC as set up above.
        m_background = c == CLR_AUTOMATIC ? color->GetAutomaticColor() : c;
    } else {
        color->SetColor(m_background);
    }
}

void CPagePainterUndo::OnColor()
{
    UpdateData(TRUE);
}
