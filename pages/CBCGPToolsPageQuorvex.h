#pragma once
// The page of the external tool output: the program a capture is handed to, its arguments and
// its starting folder. Every edit applies the page at once (the sheet hears of each keystroke);
// "&..." picks the program file, "Select..." an installed application.

#include "pages/CPageOutput.h"

class CBCGPUserTool;

constexpr UINT IDD_TOOLS_PAGE = 32252;
constexpr UINT IDS_TOOLS_PAGE_CAPTION = 33403; // "Tool"
constexpr int IDC_TOOL_COMMAND = 16922;
constexpr int IDC_TOOL_BROWSE = 16923;
constexpr int IDC_TOOL_ARGUMENTS = 16924;
constexpr int IDC_TOOL_INITIAL_DIR = 16925;
constexpr int IDC_TOOL_SELECT_APP = 16926;
constexpr int IDC_TOOL_NAME = 16927;
constexpr int IDC_TOOL_MENU_ARGUMENTS = 16989;
constexpr int IDC_TOOL_MENU_INITIAL_DIR = 16997;

class CBCGPToolsPageQuorvex : public CPageOutput
{
public:
    explicit CBCGPToolsPageQuorvex(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    // "&...": the command from an open-file prompt.
    void OnBrowseCommand();
    // "Select...": the four values from an installed application.
    void OnSelectApplication();

    QString m_strCommand;
    QString m_strArguments;
    QString m_strInitialDirectory;

private:
    // The edited tool; null while the page edits no external tool output.
    CBCGPUserTool* tool() const;

    CWnd* m_pParentPointer;
};
