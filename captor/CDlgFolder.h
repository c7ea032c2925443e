#pragma once
// "Profile Folder": the folder of one data sub-folder, typed or browsed for, reset to its
// default or opened in the file manager. The caller stores the folder after OK.

#include "platform/framework/CDialog.h"

class CDlgFolder : public CDialog
{
public:
    static constexpr UINT IDD = 32367;
    static constexpr int IDC_FOLDER = 1309;
    static constexpr int IDC_RESET = 443;
    static constexpr int IDC_GO = 444;

    CDlgFolder(UINT nSubFolderId, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnReset();
    void OnGo();

    UINT m_nSubFolderId;
    QString m_strFolder;
};
