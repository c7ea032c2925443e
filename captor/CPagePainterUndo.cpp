#include "captor/CPagePainterUndo.h"

#include "controls/ReflectControls.h"
#include "platform/framework/DataExchange.h"
#include "platform/pack/CBCGPButton.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>

BEGIN_MESSAGE_MAP(CPagePainterUndo, CPageSkin)
    ON_COMMAND(CPagePainterUndo::IDC_BACKGROUND, OnColor)
END_MESSAGE_MAP()

CPagePainterUndo::CPagePainterUndo() : CPageSkin(IDD)
{
    SetCaption("General");
}

BOOL CPagePainterUndo::OnInitDialog()
{
    QWidget* page = GetSafeHwnd();
    auto* form = new QFormLayout(page);
    auto* color = new CBCGPColorButton;
    color->setAccessibleName("Painter Background:");
    color->EnableAutomaticButton("Automatic", 0xCCCCCC);
    color->EnableOtherButton("Other Colors");
    color->SetColumnsNumber(8);
    color->SetColor(m_background);
    form->addRow("Painter Background:", color);
    SetDlgItem(IDC_BACKGROUND, color);
    auto* row = new QHBoxLayout;
    auto* edit = new CReflectEdit;
    edit->setAccessibleName("Undo Level:");
    edit->setMaximumWidth(60);
    auto* spin = new CReflectSpin;
    auto* slider = new CReflectSlider(Qt::Horizontal);
    row->addWidget(edit);
    row->addWidget(spin);
    row->addWidget(slider, 1);
    form->addRow("Undo Level:", row);
    SetDlgItem(IDC_UNDO_EDIT, edit);
    SetDlgItem(IDC_UNDO_SPIN, spin);
    SetDlgItem(IDC_UNDO_SLIDER, slider);
    m_undo.SetControlIds(IDC_UNDO_EDIT, IDC_UNDO_SPIN, IDC_UNDO_SLIDER);
    m_undo.Bind(&m_nUndoLevel, 0, 100);
    return CPageSkin::OnInitDialog();
}

void CPagePainterUndo::DoDataExchange(CDataExchange* pDX)
{
    m_undo.DoDataExchange(pDX);
    if (auto* color = dynamic_cast<CBCGPColorButton*>(GetDlgItem(IDC_BACKGROUND))) {
        if (pDX->m_bSaveAndValidate) {
            const COLORREF c = color->GetColor();
            m_background = c == CLR_AUTOMATIC ? color->GetAutomaticColor() : c;
        } else {
            color->SetColor(m_background);
        }
    }
}

void CPagePainterUndo::OnColor()
{
    UpdateData(TRUE);
}
