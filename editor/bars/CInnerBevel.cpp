/*
 * Builds two sliders bound to the public fields and keeps a number label beside each in step with
 * them.
 */
#include "editor/bars/CInnerBevel.h"

#include "editor/bars/Ids.h"
#include "platform/framework/DialogKit.h"

#include <QLabel>

#include <algorithm>

using namespace bar_ids;

CInnerBevel::CInnerBevel(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CInnerBevel::OnInitDialog()
{
    GetSafeHwnd()->setWindowTitle(QStringLiteral("Inner bevel frame"));
    // Brought into range before the sliders are bound: a width of 0 becomes 1, and 500 becomes
    // 100.
    m_nWidth = std::clamp(m_nWidth, kMinWidth, kMaxWidth);
    m_nSmooth = std::clamp(m_nSmooth, kMinSmooth, kMaxSmooth);
    // Each slider action stores the positions in the fields first, since ShowNumbers reads the
    // fields and not the sliders. The fields therefore change before OK, and a cancelled dialog
    // may leave them altered.
    auto follow = [this] {
        UpdateData(TRUE);
        ShowNumbers();
    };
    kit::Build(this, {
        kit::Label(QStringLiteral("&Width:")),
        kit::Slider(IDC_BEVEL_WIDTH, kMinWidth, kMaxWidth).Beside().Width(180)
            .Bind(kit::Position(m_nWidth)).Action(follow),
        kit::Label(IDC_BEVEL_WIDTH_VALUE, QString()).Beside().Width(28)
            .Name(QStringLiteral("Width value")),
        kit::Label(QStringLiteral("&Smoothness:")),
        kit::Slider(IDC_BEVEL_SMOOTH, kMinSmooth, kMaxSmooth).Beside().Width(180)
            .Bind(kit::Position(m_nSmooth)).Action(follow),
        kit::Label(IDC_BEVEL_SMOOTH_VALUE, QString()).Beside().Width(28)
            .Name(QStringLiteral("Smoothness value")),
        kit::Buttons(kit::Ok | kit::Cancel),
    });
    const BOOL result = CDialog::OnInitDialog();
    // The labels are made empty and follow runs only on a slider action, so the starting numbers
    // are filled in here.
    ShowNumbers();
    return result;
}

void CInnerBevel::ShowNumbers()
{
    if (auto* width = qobject_cast<QLabel*>(GetDlgItem(IDC_BEVEL_WIDTH_VALUE)))
        width->setText(QString::number(m_nWidth));
    if (auto* smooth = qobject_cast<QLabel*>(GetDlgItem(IDC_BEVEL_SMOOTH_VALUE)))
        smooth->setText(QString::number(m_nSmooth));
}
