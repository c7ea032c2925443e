#pragma once
// A page of global hotkeys: the common hotkeys (3519), the video capture hotkeys (32331) or the
// screen draw hotkeys (32380), one field per entry, the activation check that greys them, and a
// reset to the table's defaults. The page works on its own copy of the table; its owner copies
// the table and the flag in before the sheet runs and back after OK.

#include "settings/CommonSettings.h"
#include "platform/pack/CBCGPDialog.h"

#include <QList>

class HotkeyField;
struct HotkeyFieldList;

class CPageSCHotKey : public CBCGPPropertyPage
{
public:
    static constexpr UINT IDD_COMMON = 3519;
    static constexpr UINT IDD_VIDEO_CAPTURE = 32331;
    static constexpr UINT IDD_SCREEN_DRAW = 32380;
    static constexpr int IDC_ACTIVE = 1168;
    static constexpr int IDC_RESET = 3492;

    explicit CPageSCHotKey(UINT nIDTemplate = IDD_COMMON);

    BOOL OnInitDialog() override;
    BOOL OnApply() override;

    void OnActivate();
    void OnReset();
    // Reads the fields back into the table.
    void ReadFields();
    HotkeyField* GetField(int index) const;

    HotkeyTable m_table;
    int m_bActive = 1;

private:
    HotkeyFieldList fields() const;
};

// The defaults of a template's table; empty for another template.
HotkeyTable DefaultHotkeysOf(UINT nIDTemplate);
