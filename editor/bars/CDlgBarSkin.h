#pragma once
// The base of the editor's tool property bars: a panel on the dialog skin made inside the bar
// host from the bar's control table, exchanging its controls straight with the one set of tool
// settings its owner view gives (two views, and both hosts, show the same values).
//
// Notices from the controls: a reflecting number edit posts 0x4C8 with its id once its value is
// exchanged (OnEditChanged, taken only while the user works in the bar: a value shown by the bar
// itself is no change); colour buttons and picture combos send WM_COMMAND (OnControlCommand).

#include "controls/EditSpinSlider.h"
#include "controls/StyleControlGroups.h"
#include "controls/PropertyBarList.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/DialogKit.h"

#include <QString>

#include <functional>
#include <memory>
#include <span>
#include <utility>

class CDrawView;
class CxImage;
class QWidget;
struct DrawToolSettings;
struct ObjBlend;
struct ObjShadow;
class BarFilePreview;

class CDlgBarSkin : public CToolDialogBar
{
public:
    using CToolDialogBar::CToolDialogBar;
    ~CDlgBarSkin() override;

    // Makes the panel (hidden) in the host and its controls, then runs InitControls; a bar
    // that fails is no bar.
    BOOL CreateBar(CWnd* pHost, UINT nTemplateId, DWORD dwStyle, UINT nID) override;
    // A hidden bar leaves its host, so the host only ever holds the bar it shows.
    void ShowBar(bool bShow) override;
    UINT GetTemplateId() const { return m_nTemplateId; }

protected:
    // The bar's controls.
    virtual kit::Table Controls() = 0;
    // Binds the control groups and shows the settings; FALSE: the bar cannot be used.
    virtual BOOL InitControls(); // the base shows the settings, then UpdateControls
    virtual void OnEditChanged(int nID) {}
    virtual void OnControlCommand(int nID) {}
    // A file chosen in the category list went into the bar's file field.
    virtual void OnCategoryFileTaken() {}

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The tool settings of the owner view (the process-wide record without one).
    DrawToolSettings& Settings() const;
    // Posts 0x622 with the family to the owner view.
    void PostStyleChange(int nFamily);
    // The owner view picks a tool kind.
    void SelectKind(int nKind);
    // A tool radio was clicked: the view picks the kind of the first radio on in that order
    // (the fallback when none is), then the bar updates.
    void SelectKindFromRadios(std::span<const std::pair<int, int>> order, int nFallback);
    int OwnerToolKind() const;
    // Turns on the one radio of the list that stands for the kind (all off for none).
    void CheckRadios(std::span<const std::pair<int, int>> idKind, int nKind);
    void CheckRadios(std::initializer_list<std::pair<int, int>> idKind, int nKind)
    {
        CheckRadios(std::span<const std::pair<int, int>>(idKind.begin(), idKind.size()), nKind);
    }
    bool IsChecked(int nID) const;
    void SetChecked(int nID, bool bChecked);
    // Shows (and enables) a control.
    void ShowControl(int nID, bool bShow);
    void EnableControl(int nID, bool bEnable);
    // Whether the user works in the bar now (the focus is on one of its controls).
    bool UserIsInBar() const;

    // Control rows shared by the bars.
    // A tool or mode radio: a checkable tool button with a theme icon (the caption where the
    // theme has none), one group with the radios beside it.
    static kit::Control ToolRadio(int nID, const QString& caption, const char* icon,
                                  std::function<void()> onClick, bool bExclusive = true);
    // The shadow check and its "Shadow..." button: the check runs onChange; the button edits
    // the shadow and, when OK leaves it in use, runs onEdited.
    void ShadowRows(kit::Table& rows, std::function<ObjShadow*()> shadow,
                    std::function<void()> onChange, std::function<void()> onEdited);
    // The anti-aliasing check: first the remembered note on what it does (when asked), then
    // onChange.
    static kit::Control AntiAliasRow(kit::Place<int> field, bool bPrompt,
                                     std::function<void()> onChange);
    // The file field with its preview (kept as the bar's field for files chosen in the category
    // list).
    void AddFileRows(BarFilePreview& preview, kit::Table& rows, const QString& caption,
                     int nCategoryKind, std::function<QString*()> field);
    // The add-to-category button: the current tool's object with these settings as an entry.
    kit::Control AddToCategoryButton();
    void OnAddToCategory();
    // A colour button (plain or brush) under the id.
    static kit::Control ColorButton(int nID, const QString& name, bool bBrush);
    // A picture combo of the pen group's kinds (dash style, caps, join).
    static kit::Control PictureCombo(int nID, const QString& name);

    // Opens the shadow dialog on a shadow record; true when OK changed it.
    bool EditShadow(struct ObjShadow& shadow);
    // Opens the width dialog (caption string id) on a value; true on OK.
    bool EditWidth(UINT nCaptionId, int& value);

    UINT m_nTemplateId = 0;
    BarFilePreview* m_pFileField = nullptr;
};

// A label and an edit, a spin box and a slider beside it (exchanged by a control group).
void AddTrioRows(kit::Table& rows, const QString& caption, int nEdit, int nSpin, int nSlider,
                 int nLabelId = 0);

// An edit, a spin box and a slider bound to an int field reached when exchanged (a field of the
// shared settings, which may be replaced between exchanges).
class BarTrio
{
public:
    void Init(int nEdit, int nSpin, int nSlider, long nMin, long nMax,
              std::function<int*()> field);
    // A label (with its own id, or none) and the three controls beside it.
    void AddRows(kit::Table& rows, const QString& caption, int nLabelId = 0);
    // The three controls follow the visibility and enabling given.
    void Show(CWnd* pBar, bool bShow);
    void DoDataExchange(CDataExchange* pDX);
    int EditId() const { return m_group.m_nEditId; }

private:
    EditSpinSlider m_group;
    std::function<int*()> m_field;
    long m_nValue = 0;
};

// The file field with its preview: the picture of the named file, none when it does not load.
// Its browse prompt offers the category folders of a tool kind.
class BarFilePreview
{
public:
    BarFilePreview();
    ~BarFilePreview();
    // The label, the field and the preview; a typed change is taken and its picture shown.
    void AddRows(CWnd* pBar, kit::Table& rows, const QString& caption, int nCategoryKind,
                 std::function<QString*()> field);
    // Shows the picture of the file the settings name now.
    void Load();
    // Takes the controls' file into the settings and shows its picture.
    void Reload();
    // A file chosen in the category list: into the settings, shown with its picture.
    void Take(const QString& path);
    const CxImage* Image() const { return m_pImage.get(); }

private:
    CWnd* m_pBar = nullptr;
    std::function<QString*()> m_field;
    std::unique_ptr<CxImage> m_pImage;
};

// A bar whose tool takes a picture file, shown in a preview, and an opacity (the clip and stamp
// bars).
class CDlgBarPictureFile : public CDlgBarSkin
{
public:
    explicit CDlgBarPictureFile(CDrawView* pView);
    const CxImage* GetPreviewImage() const { return m_preview.Image(); }

protected:
    // The tool's picture file and opacity in the shared settings (the opacity may be none).
    virtual QString& PictureFile() const = 0;
    virtual ObjBlend* Opacity() const = 0;
    // The file field with its preview (offering the kind's category folders), then the opacity
    // trio.
    void AddPictureRows(kit::Table& rows, int nCategoryKind);
    void ReloadPreview() { m_preview.Reload(); }
    BOOL InitControls() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    BlendControlGroup m_blend;
    BarFilePreview m_preview;
};
