#pragma once
// The name-template dialog of the file output pages ("Caption"): how a file is named (asked,
// fixed or automatic) and, for automatic names, the prefix, the date and time and the running
// number, with a sample of the name. Its second form, "Capture Folder and File", edits the
// folder of the program's captures and their automatic names instead of the naming method. It
// edits its own copy; the caller copies it back on OK (the second form's folder too).

#include "options/CNameTemplate.h"
#include "platform/framework/DialogKit.h"
#include "platform/pack/CBCGPDialog.h"

#include <functional>

class QComboBox;

constexpr UINT IDD_FILTER_CAPTION = 32368;
constexpr UINT IDD_CAPTURE_FOLDER_AND_FILE = 32372;

constexpr int IDC_CAPTION_ASK = 1128;
constexpr int IDC_CAPTION_FIXED = 418;
constexpr int IDC_CAPTION_AUTOMATIC = 421;
constexpr int IDC_CAPTION_FIXED_TEXT = 4345;
constexpr int IDC_CAPTION_PREFIX = 1054;
constexpr int IDC_CAPTION_PREFIX_TEXT = 1137;
constexpr int IDC_CAPTION_DATETIME = 1056;
constexpr int IDC_CAPTION_DATE = 1129;
constexpr int IDC_CAPTION_TIME = 419;
constexpr int IDC_CAPTION_DATE_TIME = 422;
constexpr int IDC_CAPTION_TIME_DATE = 423;
constexpr int IDC_CAPTION_DATE_FORMAT = 1289;
constexpr int IDC_CAPTION_TIME_FORMAT = 26157;
constexpr int IDC_CAPTION_NUMBER = 1055;
constexpr int IDC_CAPTION_START = 1140;
constexpr int IDC_CAPTION_START_SPIN = 1139;
constexpr int IDC_CAPTION_DIGITS = 1236;
constexpr int IDC_CAPTION_SAMPLE = 1141;
constexpr int IDC_CAPTION_FOLDER = 1309;
constexpr int IDC_CAPTION_FOLDER_RESET = 443;
constexpr int IDC_CAPTION_FOLDER_GO = 444;

// The date (time) format items: each label followed by now written in that format.
void FillDateFormatCombo(QComboBox* combo);
void FillTimeFormatCombo(QComboBox* combo);

// The rows of the automatic name's components (prefix, date and time, number), bound to the
// template that tmpl gives at each exchange; changed(onlyOnceInitialized) runs on every change.
kit::Table NameComponentRows(CWnd* wnd, std::function<CNameTemplate*()> tmpl,
                             std::function<void(bool)> changed);
// Enables the component rows for the automatic method and the enabled components, and writes
// the template's sample into the sample edit. keepDateTime leaves the date and time controls as
// they are outside the automatic method (the caption dialog does).
void RefreshNameComponentRows(CWnd* wnd, const CNameTemplate& t, bool automatic,
                              bool keepDateTime = false);

class CDlgFilterCaption : public CBCGPDialog
{
public:
    explicit CDlgFilterCaption(CWnd* pParent = nullptr);
    CDlgFilterCaption(UINT nIDTemplate, CWnd* pParent);

    BOOL OnInitDialog() override;
    // Enables the controls the naming method uses and writes the sample.
    void RefreshControls();
    // The second form keeps a folder only when it can be made and written in; otherwise it
    // says so, naming it, and stays open.
    void OnOK() override;
    // The folder back to the captures' default one.
    void OnReset();
    // The folder opened with the desktop's file manager.
    void OnGo();

    UINT m_nTemplateId;
    CNameTemplate m_Template;
    QString m_strFolder;
    UINT m_nFolderId;
    int Initialized = 0;

private:
    // A control changed: take the values and, when they are good, refresh.
    void OnChanged(bool onlyOnceInitialized);
    kit::Table CaptionRows();
    kit::Table FolderRows();
};
