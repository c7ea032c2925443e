/*
 * Offers a fixed list of percentages in a modal dialog; AskPercent runs it and maps the index left
 * in m_nIndex back through the same table that filled the combo box.
 */
#include "controls/ZToomToDlg.h"

#include "canvas/ZoomScale.h"
#include "platform/framework/DialogKit.h"

#include <QWidget>

namespace {

// The entry count has to match kChoices: missing entries would read as 0, the value AskPercent
// returns for a cancel.
constexpr int kPercents[ZToomToDlg::kChoices] = {1,   2,   3,    5,    7,    10,   15,   20,
                                                 30,  50,  70,   100,  150,  200,  300,  500,
                                                 700, 1000, 2000, 3000, 5000, 7000, 10000};

} // namespace

ZToomToDlg::ZToomToDlg(CWnd* pParent) : CDlgSkin(IDD, pParent) {}

int ZToomToDlg::AskPercent(CWnd* pParent)
{
    ZToomToDlg dlg(pParent);
    return dlg.DoModal() == IDOK ? ZoomPercent(dlg.GetIndex()) : 0;
}

int ZToomToDlg::ZoomPercent(int nIndex)
{
    return nIndex >= 0 && nIndex < kChoices ? kPercents[nIndex] : 0;
}

int ZToomToDlg::ZoomFactor(int nPercent)
{
    return zoomscale::FromRatio(nPercent, 100);
}

BOOL ZToomToDlg::OnInitDialog()
{
    GetSafeHwnd()->setWindowTitle(QStringLiteral("Zoom To"));
    QStringList items;
    // Table order is kept, so combo index 10 is kPercents[10], 70.
    for (int percent : kPercents)
        items << QString::number(percent);
    kit::Build(this, {
        kit::Label(QStringLiteral("&Zoom (%):")),
        kit::Combo(IDC_ZOOM_LIST, items).Beside().Width(100).Bind(kit::Index(m_nIndex)),
        kit::Buttons(kit::Ok | kit::Cancel),
    });
    return CDlgSkin::OnInitDialog();
}
