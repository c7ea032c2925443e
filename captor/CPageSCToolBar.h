#pragma once
// The one-click options of a kind: the image (32322), text (30740) or video (30743) one-click
// profile with its sheets in an embedded profile bar, one hotkey field per input kind, the
// table's activation check, and buttons for the profile's other options. The caller copies the
// profile, the table and the flags in after construction and back after OK.

#include "settings/CommonSettings.h"
#include "platform/pack/CBCGPDialog.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>

class CCapture;
class COutlookBarCaptor;
class HotkeyField;
struct HotkeyFieldList;

class CPageSCToolBar : public CBCGPDialog
{
    DECLARE_MESSAGE_MAP()

public:
    static constexpr UINT IDD_IMAGE = 32322;
    static constexpr UINT IDD_TEXT = 30740;
    static constexpr UINT IDD_VIDEO = 30743;
    static constexpr int IDC_ACTIVE = 1167;
    static constexpr int IDC_MONITOR_PRINT_SCREEN = 1168;
    static constexpr int IDC_RESET = 5170;
    static constexpr int IDC_BAR_PLACE = 1211;
    static constexpr UINT WM_GET_OUTPUTS = WM_USER + 540;
    static constexpr UINT WM_GET_FILTERS = WM_USER + 541;
    static constexpr UINT WM_GET_PROFILE = WM_USER + 542;

    explicit CPageSCToolBar(UINT nIDTemplate, CWnd* pParent = nullptr);
    ~CPageSCToolBar() override;

    // 1 image, 2 text, 3 video.
    int GetKind() const;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    void OnActivate();
    void OnReset();
    void OnPreview();
    void OnMultipleAreas();
    void OnCursor();
    void OnStartOptions();
    void OnStopOptions();
    void OnBackground();
    // The buttons show the profile's values.
    void Refresh();
    HotkeyField* GetField(int index) const;
    COutlookBarCaptor* GetProfileBar() const { return m_pBar.get(); }

    LRESULT OnGetOutputs(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetFilters(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetProfile(WPARAM wParam, LPARAM lParam);

    std::unique_ptr<CCapture> m_pProfile;
    HotkeyTable m_table;
    int m_bActive = 1;
    int m_bMonitorPrintScreen = 1;

private:
    // The dialog's own controls by id. The embedded sheets' pages are children of the dialog's
    // window too and use some of the same ids, so a look-up among all children could find theirs.
    QWidget* item(int id) const;
    void exchangeCheck(CDataExchange* pDX, int id, int& value);
    HotkeyFieldList fields() const;
    void check(int id, bool on);
    bool isChecked(int id) const;

    std::unique_ptr<COutlookBarCaptor> m_pBar;
    QHash<int, QPointer<QWidget>> m_items;
};

// A default profile of the one-click kind.
std::unique_ptr<CCapture> NewOneClickProfile(int kind);
