#pragma once
// Two docking bars of the capture window. CProfilesBar shows the saved capture profiles ("*.qvp")
// of the profiles folder in a shell file list as thumbnails; opening one sends its path to the
// main window's active view, which opens the profile. CMessageBar ("Message Center") shows the message page, whose address
// is the setting "Settings"/"MessageCenterUrl" (none by default): fetched without cache or
// history, at most 1 MiB, http and https only, links opened in the desktop's browser.

#include "listwidgets/CIEShellListCtrl.h"
#include "platform/pack/CBCGPControlBar.h"

#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QTextBrowser;

// An item of a list was opened; wParam points to its path (a QString).
constexpr UINT WM_OPEN_ITEM = 0x83FE;
constexpr UINT IDS_FOLDER_PROFILES_NAME = 15262; // "Profiles"
constexpr UINT IDC_PROFILES_LIST = 315;
constexpr UINT IDC_MESSAGE_BROWSER = 1238;

// The profile list: opening a profile file tells its parent (0x83FE), which opens it in the
// capture view; a profile is no image, so the shell list would hand it to the desktop.
class CProfileListCtrl : public CIEShellListCtrl
{
public:
    BOOL OnItemActivate() override;
    BOOL OnReturnKey() override { return OnItemActivate(); }
};

class CProfilesBar : public CBCGPDockingControlBar
{
public:
    CProfilesBar();
    ~CProfilesBar() override;

    // The list the bar shows, given before the bar is created (the capture window gives its
    // own); without one the bar makes a plain profile list.
    void SetListCtrl(std::unique_ptr<CProfileListCtrl> list) { m_pList = std::move(list); }

    // Shows the profiles folder again (the folder may have been moved in "Folder").
    void RefreshProfileList();
    // Opens the profile of that path in the main window's active view; an empty path does
    // nothing.
    void OpenProfile(const QString& path);
    CIEShellListCtrl* GetList() const { return m_pList.get(); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    int OnCreate() override;

private:
    std::unique_ptr<CProfileListCtrl> m_pList;
};

class CMessageBar : public CBCGPDockingControlBar
{
public:
    CMessageBar();
    ~CMessageBar() override;

    // Fetches the page at the address (the setting's when empty) and shows it, or an error line.
    void Navigate(const QUrl& url = {});
    QTextBrowser* GetBrowser() const { return m_pBrowser; }
    // The largest page shown.
    static constexpr qint64 kMaxPageBytes = 1024 * 1024;

protected:
    int OnCreate() override;

private:
    void showError(const QString& text);

    QTextBrowser* m_pBrowser = nullptr;
    QNetworkAccessManager* m_pNetwork = nullptr;
};
