#pragma once
// "Add Effect to Category": saves a filter list's chain as an effect entry, a ".qve" file named
// by the user in a tag folder of the effect folder. Name and tag are kept to plain file names, an
// existing entry is replaced only when the user agrees, and a failed write is said; the dialog
// stays open after any refusal.

#include "platform/framework/CDialog.h"

class CFilters;

constexpr UINT IDD_ADD_EFFECT_TO_CATEGORY = 32374;
constexpr int IDC_CATEGORY_NAME = 1016;
constexpr int IDC_CATEGORY_TAG = 402;
constexpr int IDC_CATEGORY_USAGE = 967;
constexpr UINT IDS_SAVE_EFFECT_USAGE = 57868;

// The text as one plain file name: separators and control characters become "_", and a name of
// dots only ("." or "..") gets an "_" in front.
QString PlainFileName(const QString& text);

class CDlgAddEffectToCategory : public CDialog
{
public:
    CDlgAddEffectToCategory(CFilters* filters, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The file written by OK; empty until then.
    QString SavedPath() const { return m_strSaved; }

private:
    CFilters* m_pFilters;
    QString m_strSaved;
};
