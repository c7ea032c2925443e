#include "editor/CDlgCanvasBorder.h"

#include "controls/ReflectControls.h"
#include "editor/DialogButtons.h"
#include "editor/Ids.h"
#include "platform/framework/DataExchange.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace editor_ids;

CDlgCanvasBorder::CDlgCanvasBorder(CWnd* pParent)
    : CDialog(IDD_CANVAS_BORDER, pParent), m_nTop(kDefaultBorder), m_nBottom(kDefaultBorder),
      m_nLeft(kDefaultBorder), m_nRight(kDefaultBorder)
{
}

BOOL CDlgCanvasBorder::OnInitDialog()
{
    QWidget* dlg = GetSafeHwnd();
    dlg->setWindowTitle(QStringLiteral("Border"));
    auto* column = new QVBoxLayout(dlg);
    auto* grid = new QGridLayout;
    const struct
    {
        const char* name;
        EditSpinSlider* group;
        long* value;
        int slider, edit, spin;
    } sides[] = {
        {"Top", &m_top, &m_nTop, IDC_BORDER_TOP_SLIDER, IDC_BORDER_TOP_EDIT, IDC_BORDER_TOP_SPIN},
        {"Left", &m_left, &m_nLeft, IDC_BORDER_LEFT_SLIDER, IDC_BORDER_LEFT_EDIT,
         IDC_BORDER_LEFT_SPIN},
        {"Right", &m_right, &m_nRight, IDC_BORDER_RIGHT_SLIDER, IDC_BORDER_RIGHT_EDIT,
         IDC_BORDER_RIGHT_SPIN},
        {"Bottom", &m_bottom, &m_nBottom, IDC_BORDER_BOTTOM_SLIDER, IDC_BORDER_BOTTOM_EDIT,
         IDC_BORDER_BOTTOM_SPIN},
    };
    int row = 0;
    for (const auto& side : sides) {
        const QString name = QString::fromLatin1(side.name);
        auto* slider = new CReflectSlider(Qt::Horizontal, dlg);
        slider->setAccessibleName(name + " slider");
        slider->setMinimumWidth(180);
        auto* edit = new CReflectEdit(dlg);
        edit->setAccessibleName(name);
        edit->setMaximumWidth(60);
        auto* spin = new CReflectSpin(dlg);
        spin->setAccessibleName(name + " spin");
        spin->setMaximumWidth(22);
        SetDlgItem(side.slider, slider);
        SetDlgItem(side.edit, edit);
        SetDlgItem(side.spin, spin);
        grid->addWidget(new QLabel(name, dlg), row, 0);
        grid->addWidget(slider, row, 1);
        grid->addWidget(edit, row, 2);
        grid->addWidget(spin, row, 3);
        side.group->SetControlIds(side.edit, side.spin, side.slider);
        side.group->Bind(side.value, -kMaxBorder, kMaxBorder);
        ++row;
    }
    grid->setHorizontalSpacing(4);
    column->addLayout(grid);
    column->addWidget(DialogButtons(*this));
    return CDialog::OnInitDialog();
}

void CDlgCanvasBorder::DoDataExchange(CDataExchange* pDX)
{
    for (EditSpinSlider* side : {&m_top, &m_bottom, &m_left, &m_right})
        side->DoDataExchange(pDX);
}
