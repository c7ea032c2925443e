#include "controls/CPageSkin.h"

#include "controls/CDlgSkin.h"

#include <QWidget>

CPageSkin::CPageSkin(UINT nIDTemplate) : CPropertyPage(nIDTemplate) {}

QWidget* CPageSkin::CreateDialogWidget(QWidget* parent)
{
    QWidget* page = CPropertyPage::CreateDialogWidget(parent);
    InstallDialogSkin(page);
    return page;
}
