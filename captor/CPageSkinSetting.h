#pragma once
// "Skin Setting": the background of the program's skinned dialogs (the default, a pure colour or
// a picture). Every change is written at once under the application's key "Skin", the dialogs'
// skin is read again and the main windows are repainted.

#include "platform/pack/CBCGPDialog.h"
#include "platform/registry/OptionFields.h"

class CPageSkinSetting : public CBCGPPropertyPage
{
    DECLARE_QV_DYNCREATE(CPageSkinSetting)
    DECLARE_MESSAGE_MAP()

public:
    static constexpr UINT IDD = 26269;
    static constexpr int IDC_DEFAULT = 1195;
    static constexpr int IDC_PURE_COLOR = 1193;
    static constexpr int IDC_BITMAP = 1194;
    static constexpr int IDC_COLOR = 503;
    static constexpr int IDC_PATH = 962;
    static constexpr int IDC_BROWSE = 1025;
    static constexpr int IDC_PREVIEW = 1026;
    static constexpr int IDC_USE_DEFAULT = 1212;

    CPageSkinSetting();

    BOOL OnInitDialog() override;

    // Reads "DialogBk", "Dialog" and "DialogColor"; a missing value keeps what the page holds.
    void LoadSkinSettings();
    void SaveSkinSettings();
    // The three values under the key "Skin", each said once.
    static const OptionFields<CPageSkinSetting>& Settings();
    // Takes the controls' values, writes them and repaints the frames.
    void OnApplySkin();
    void OnBrowse();
    void OnUseDefault();
    void UpdatePreview();

    int m_nMode = 0;
    COLORREF m_color = 0xF7F7F7;
    QString m_strPath;
};
