#pragma once
// The notification-area icon of a window: clicks on it reach the owner window as its callback
// message (first parameter the icon id 0, second the mouse message of the click).

#include "platform/framework/WindowMessages.h"

#include <QIcon>
#include <QString>

#include <memory>

class QSystemTrayIcon;

class TrayIcon
{
public:
    TrayIcon();
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    static constexpr int kMaxTipLength = 127;

    // Fills the record (the tip from the string id, cut to 127 characters) and shows the icon.
    // FALSE when the desktop has no notification area.
    BOOL AddWithIcon(const QIcon& icon, HWND owner, UINT callbackMessage, UINT tipId);
    // The same with the icon of a resource id.
    BOOL AddWithIconResource(UINT iconId, HWND owner, UINT callbackMessage, UINT tipId);
    // Takes the icon out of the notification area.
    void Remove();

    const QString& GetTip() const { return m_strTip; }
    HWND GetOwner() const { return m_hWnd; }
    UINT GetCallbackMessage() const { return m_uCallbackMessage; }
    bool IsShown() const { return m_pIcon != nullptr; }

private:
    HWND m_hWnd = nullptr;
    UINT m_uCallbackMessage = 0;
    QIcon m_hIcon;
    QString m_strTip;
    std::unique_ptr<QSystemTrayIcon> m_pIcon;
};
