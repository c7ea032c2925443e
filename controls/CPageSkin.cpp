/*
 * Puts the dialog skin on property pages: the base class builds the page widget first, and the
 * skin is then installed on the finished widget.
 */
#include "controls/CPageSkin.h"

#include "controls/CDlgSkin.h"

#include <QWidget>

CPageSkin::CPageSkin(UINT nIDTemplate) : CPropertyPage(nIDTemplate) {}

CPageSkin::CPageSkin(UINT nIDTemplate, UINT nIDCaption, UINT nIDHeaderTitle, UINT nIDHeaderSubTitle)
    : CPropertyPage(nIDTemplate, nIDCaption, nIDHeaderTitle, nIDHeaderSubTitle)
{
}

QWidget* CPageSkin::CreateDialogWidget(QWidget* parent)
{
    QWidget* page = CPropertyPage::CreateDialogWidget(parent);
    InstallDialogSkin(page);
    return page;
}
