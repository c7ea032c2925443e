#pragma once
// "Shell": the installed applications (the desktop entries of the XDG application folders) with
// the command each runs; OK with one chosen makes a user tool of it: its name, its command and
// arguments (field codes left out) and its working folder.

#include "platform/base/CBCGPUserTool.h"
#include "platform/framework/CDialog.h"
#include "platform/shell/DesktopEntry.h"

#include <memory>
#include <vector>

constexpr UINT IDD_APP_PATH = 32377;
constexpr int IDC_APP_PATH_LIST = 319;
constexpr int IDC_APP_PATH_SELECT_ALL = 1124;
constexpr int IDC_APP_PATH_UNSELECT_ALL = 1125;
constexpr UINT IDS_COLUMN_NAME = 783;             // "Name"
constexpr UINT IDS_COLUMN_APPLICATION_PATH = 794; // "Application Path"

class CDlgAppPath : public CDialog
{
public:
    explicit CDlgAppPath(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The tool made by OK; null when no application was chosen. Owned by the dialog.
    const CBCGPUserTool* GetUserTool() const { return m_pTool.get(); }
    // The command an application's row shows: its program and arguments.
    static QString CommandLine(const DesktopApplication& app);

private:
    void fill();

    std::vector<DesktopApplication> m_apps;
    std::unique_ptr<CBCGPUserTool> m_pTool;
};
