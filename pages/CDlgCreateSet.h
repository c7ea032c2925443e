#pragma once
// "Create Set": the title and description of a new photo-service set. OK with an empty title says
// so and keeps the dialog open.

#include "platform/framework/CDialog.h"

constexpr UINT IDD_CREATE_SET = 133;
constexpr int IDC_SET_TITLE = 1006;
constexpr int IDC_SET_DESCRIPTION = 1007;
constexpr UINT IDS_SET_NEEDS_TITLE = 160; // "You must input a title."

class CDlgCreateSet : public CDialog
{
public:
    explicit CDlgCreateSet(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

    QString m_strTitle;
    QString m_strDescription;
};
