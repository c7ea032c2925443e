/*
 * Builds menu buttons for tool bars, fetching a missing picture only when the button is created on
 * a bar.
 */
#include "controls/CQuorvexMenuButton.h"

CQuorvexStardardMenuButton::CQuorvexStardardMenuButton()
    : CBCGPToolbarMenuButton(UINT(-1), {}, QIcon(), QString())
{
}

CQuorvexStardardMenuButton::CQuorvexStardardMenuButton(UINT uiID,
                                                       const QList<MenuItemResource>& menu,
                                                       const QString& text)
    : CBCGPToolbarMenuButton(uiID, menu, QIcon(), text)
{
}

std::unique_ptr<CBCGPToolbarButton> CQuorvexStardardMenuButton::Clone() const
{
    // Copies as this class, so the copy keeps the picture lookup of Create.
    return std::make_unique<CQuorvexStardardMenuButton>(*this);
}

QAction* CQuorvexStardardMenuButton::Create(CBCGPToolBar* pBar, QAction* before)
{
    // A picture already set is kept, and -1 has no command to look up.
    if (m_image.isNull() && m_nID != UINT(-1))
        m_image = CBCGPToolBar::GetCommandImage(m_nID);
    return CBCGPToolbarMenuButton::Create(pBar, before);
}
