/*
 * Shows a notification-area icon through QSystemTrayIcon and turns its activations into mouse
 * messages posted to the owner window. Both ways of adding end in AddWithIcon, which first removes
 * an earlier icon, so an object shows at most one at a time.
 */
#include "captor/TrayIcon.h"

#include "resources/StringTable.h"
#include "resources/UiResources.h"

#include <QApplication>
#include <QStyle>
#include <QSystemTrayIcon>

TrayIcon::TrayIcon() = default;

TrayIcon::~TrayIcon()
{
    Remove();
}

BOOL TrayIcon::AddWithIcon(const QIcon& icon, HWND owner, UINT callbackMessage, UINT tipId)
{
    Remove();
    m_hWnd = owner;
    m_uCallbackMessage = callbackMessage;
    m_hIcon = icon;
    m_strTip = LoadStringText(tipId).left(kMaxTipLength);
    // The record is already filled here, so the getters answer even after FALSE, while IsShown
    // stays false.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return FALSE;
    m_pIcon = std::make_unique<QSystemTrayIcon>(m_hIcon);
    m_pIcon->setToolTip(m_strTip);
    QObject::connect(m_pIcon.get(), &QSystemTrayIcon::activated, m_pIcon.get(),
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         // Reasons other than a context request or a double click, a middle click
                         // among them, arrive as a left button release.
                         const UINT mouse = reason == QSystemTrayIcon::Context     ? WM_RBUTTONUP
                                            : reason == QSystemTrayIcon::DoubleClick ? WM_LBUTTONDBLCLK
                                                                                      : WM_LBUTTONUP;
                         PostMessage(m_hWnd, m_uCallbackMessage, 0, LPARAM(mouse));
                     });
    m_pIcon->show();
    return TRUE;
}

BOOL TrayIcon::AddWithIconResource(UINT iconId, HWND owner, UINT callbackMessage, UINT tipId)
{
    const QString picture = uires::FindIcon(iconId);
    QIcon icon = picture.isEmpty() ? QIcon() : QIcon(picture);
    if (icon.isNull())
        icon = QApplication::windowIcon();
    // A style exists only under a QApplication; with a plain QCoreApplication the icon stays
    // empty.
    if (icon.isNull() && qobject_cast<QApplication*>(QCoreApplication::instance()))
        icon = QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
    return AddWithIcon(icon, owner, callbackMessage, tipId);
}

void TrayIcon::Remove()
{
    m_hIcon = QIcon();
    if (m_pIcon) {
        m_pIcon->hide();
        m_pIcon.reset();
    }
}
