#pragma once
// "Shell": the image file types the desktop opens with the program, and whether folders offer
// "Explore with Quorvex". The choices are written when the sheet is confirmed (OK or Apply);
// Cancel writes nothing.

#include "controls/CFileTypeListCtrl.h"
#include "platform/pack/CBCGPDialog.h"
#include "settings/FileAssociations.h"

#include <vector>

constexpr UINT IDD_FILE_TYPE_PAGE = 402;
constexpr int IDC_FILE_TYPE_LIST = 319;
constexpr int IDC_EXPLORE_WITH = 1139;
constexpr int IDC_FILE_TYPE_SELECT_ALL = 1124;
constexpr int IDC_FILE_TYPE_UNSELECT_ALL = 1125;
constexpr UINT IDS_COLUMN_EXTENSION = 762;   // "Extension"
constexpr UINT IDS_COLUMN_DESCRIPTION = 775; // "Description"

class CFileTypePage : public CBCGPPropertyPage
{
    DECLARE_QV_DYNCREATE(CFileTypePage)

public:
    CFileTypePage();

    BOOL OnInitDialog() override;
    // Writes the choices; FALSE (after the message) when a file could not be written.
    BOOL OnApply() override;

    CFileTypeListCtrl* GetList() const;

    int m_bExploreWith = 0;
    std::vector<ExtensionRecord> m_records;

private:
    void onRowChanged(int row);

    std::vector<QString> m_types; // each row's MIME type
    bool m_bSyncing = false;
};
