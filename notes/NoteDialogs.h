#pragma once
// The note editing windows: "Image Note" and "Text Note", modeless, one at a time in the process
// (ScreenNoteList keeps it). Every change is written into the note at once and its pad is
// rendered again, once per turn of the event loop however many controls changed. The window's
// place is kept under "NoteDlg" ("Width" holds the left edge, "Height" the top edge).

#include "controls/CDlgSkin.h"
#include "controls/EditSpinSlider.h"
#include "controls/StyleControlGroups.h"

#include <QObject>

#include <memory>
#include <vector>

class ScreenNoteItem;
class CTextObj;
struct ObjShadow;
struct ObjTextStyle;

class CDlgNoteBase : public CDlgSkin
{
public:
    CDlgNoteBase(UINT nIDTemplate, ScreenNoteItem* note);
    ~CDlgNoteBase() override;

    // The window for the note's kind, not yet created.
    static std::unique_ptr<CDlgNoteBase> Make(ScreenNoteItem* note);

    virtual bool IsImageWindow() const = 0;
    ScreenNoteItem* GetNote() const { return m_pNote; }
    // Edits another note of the same kind; the typed values' bounds widen to what a layout may
    // hold.
    void SwitchNote(ScreenNoteItem* note);
    // Creates the window where it was last, or with its corner at the screen's centre; a place
    // no monitor shows goes to the nearest one.
    BOOL CreateAtStoredPlace();
    BOOL DestroyWindow() override;

    // Reads the controls into the note and renders its pad again; false when a value was refused.
    bool ApplyChanges();
    // The pad to (0, 0).
    void ResetPosition();

protected:
    BOOL OnInitDialog() override;
    // The rows both windows share below their own: shadow, direction, mapping, translucency,
    // reset; above them the window's own rows.
    void AddCommonRows(kit::Table& rows);
    // The window's own rows.
    virtual void AddOwnRows(kit::Table& rows) = 0;
    // Values of the note into the members, and back.
    virtual void LoadNote();
    virtual void StoreNote();
    // Runs before the controls are read (the text window applies its text and font first).
    virtual void BeforeApply() {}
    virtual void AfterSwitch() {}
    // Sets the bound groups' bounds (first: as when opened).
    virtual void BindGroups(bool widened);
    // Every value group of the window.
    virtual std::vector<EditSpinSlider*> Groups();
    ObjShadow* Shadow() const;
    // A control's change, made by the user (the window filling its controls is not one).
    void Changed();
    void ConnectGroup(EditSpinSlider& group);
    void SetRotation(int degrees);
    void ScheduleRefresh();

    ScreenNoteItem* m_pNote;
    // Work queued for a later turn of the event loop dies with the window object.
    QObject m_lifetime;
    bool m_bFilling = false;
    bool m_bRefreshPending = false;
    bool m_bWidened = false;

    EditSpinSlider m_shadowX, m_shadowY, m_shadowBlur, m_rotation, m_opacity;
    long m_nShadowX = 0, m_nShadowY = 0, m_nShadowBlur = 0, m_nRotation = 0, m_nOpacity = 0;
    int m_bUseShadow = 0, m_bFlip = 0, m_bMirror = 0, m_bTranslucent = 0;
};

class CDlgImageNote : public CDlgNoteBase
{
public:
    explicit CDlgImageNote(ScreenNoteItem* note);
    bool IsImageWindow() const override { return true; }

protected:
    void AddOwnRows(kit::Table& rows) override;
    void LoadNote() override;
    void StoreNote() override;
    void BindGroups(bool widened) override;
    std::vector<EditSpinSlider*> Groups() override;

private:
    void OnBrowse();

    EditSpinSlider m_zoom;
    long m_nZoom = 100;
    QString m_strPath;
};

class CDlgTextNote : public CDlgNoteBase
{
public:
    explicit CDlgTextNote(ScreenNoteItem* note);
    bool IsImageWindow() const override { return false; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void AddOwnRows(kit::Table& rows) override;
    void LoadNote() override;
    void StoreNote() override;
    void BindGroups(bool widened) override;
    std::vector<EditSpinSlider*> Groups() override;
    void BeforeApply() override;
    void AfterSwitch() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    ObjTextStyle* Style() const;
    void ApplyTextAndFont();
    void ApplyAlignment();
    void ApplyBrush();
    // Greys the text and font controls when the text is a rich-text picture.
    void UpdateRichTextState();

    EditSpinSlider m_width, m_height;
    long m_nWidth = 300, m_nHeight = 100;
    BrushButtonControl m_brush;
};
