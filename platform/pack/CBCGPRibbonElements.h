#pragma once
// The elements of the ribbon: each is one command (a QAction carrying the command id, bound to the
// owning frame so the command reaches the frame's route and update handlers enable, check and
// rename it) shown by a widget in its panel, in menus and on the quick-access bar.
//
// Texts are "label\nkeys"; the tooltip and the description come from the command's prompt
// string (its first line the description, its second the tooltip) unless set explicitly.

#include "platform/base/WinTypes.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class CBCGPRibbonBar;
class CBCGPRibbonPanel;
class QAction;
class QComboBox;
class QMenu;

class CBCGPRibbonBaseElement
{
public:
    CBCGPRibbonBaseElement(UINT nID, const QString& text);
    virtual ~CBCGPRibbonBaseElement();
    CBCGPRibbonBaseElement(const CBCGPRibbonBaseElement&) = delete;
    CBCGPRibbonBaseElement& operator=(const CBCGPRibbonBaseElement&) = delete;

    UINT GetID() const { return m_nID; }
    // The label without its key tip and with "&" marks kept.
    QString GetText() const { return m_strText; }
    // The label as shown (no "&" marks): the accessible name of its widgets.
    QString GetDisplayText() const;
    void SetText(const QString& text);
    const QString& GetKeys() const { return m_strKeys; }
    void SetKeys(const QString& keys) { m_strKeys = keys.toLower(); }

    QAction* GetAction() const { return m_pAction; }
    BOOL IsEnabled() const;
    BOOL IsChecked() const;

    virtual QString GetToolTipText() const;
    virtual QString GetDescription() const;
    void SetToolTipText(const QString& text) { m_strToolTip = text; }
    void SetDescription(const QString& text) { m_strDescription = text; }

    void SetImages(const QIcon& small, const QIcon& large);
    const QIcon& GetSmallImage() const { return m_smallImage; }
    const QIcon& GetLargeImage() const { return m_largeImage; }
    void SetAlwaysLargeImage(BOOL bSet = TRUE) { m_bAlwaysLarge = bSet; }
    BOOL IsAlwaysLargeImage() const { return m_bAlwaysLarge; }
    void SetDefaultCommand(BOOL bSet = TRUE) { m_bDefaultCommand = bSet; }
    BOOL HasDefaultCommand() const { return m_bDefaultCommand; }
    void SetAlwaysShowDescription(BOOL bSet = TRUE) { m_bShowDescription = bSet; }
    BOOL IsAlwaysShowDescription() const { return m_bShowDescription; }

    // Sub-items: a menu, or the members of a group.
    void AddSubItem(std::unique_ptr<CBCGPRibbonBaseElement> item, int nIndex = -1);
    const std::vector<std::unique_ptr<CBCGPRibbonBaseElement>>& GetSubItems() const { return m_subItems; }
    // Replaces the sub-item (at any depth) with the command; FALSE when there is none.
    BOOL ReplaceSubItemByID(UINT nID, std::unique_ptr<CBCGPRibbonBaseElement> item);
    // Fills the sub-items from the first pop-up of a menu resource; FALSE when there is no such
    // menu.
    BOOL SetMenu(UINT nMenuResource, BOOL bRightAlign = FALSE);
    BOOL IsMenuRightAligned() const { return m_bRightAlign; }
    // This element or a sub-item with the command.
    CBCGPRibbonBaseElement* FindByID(UINT nID);

    // Whether the element takes a whole column of its panel.
    virtual BOOL IsLarge() const { return FALSE; }
    // The element's widget in a panel (or the tab row); made once.
    QWidget* CreateWidget(QWidget* parent, BOOL bLarge);
    QWidget* GetWidget() const { return m_pWidget; }
    // Adds the element to a menu as an entry (a sub-menu when it has sub-items).
    virtual void AddToMenu(QMenu* menu);
    // What key-tip letters do to it.
    virtual void OnKeyTip();
    // Whether the action is bound to the frame (elements whose click only opens a menu are not).
    virtual BOOL IsCommandElement() const;

    CBCGPRibbonBar* GetParentRibbonBar() const { return m_pRibbonBar; }
    void SetParentRibbonBar(CBCGPRibbonBar* pBar);
    CBCGPRibbonPanel* GetParentPanel() const { return m_pPanel; }
    void SetParentPanel(CBCGPRibbonPanel* pPanel) { m_pPanel = pPanel; }

    // The property a widget of an element carries, so hit tests find the element.
    static const char* const kElementProperty;
    static CBCGPRibbonBaseElement* FromWidget(const QWidget* widget);

protected:
    virtual QWidget* OnCreateWidget(QWidget* parent, BOOL bLarge);
    // The menu of the sub-items (null without any).
    QMenu* BuildMenu(QWidget* parent);
    void TagWidget(QWidget* widget);
    // Keeps the widget's enabled state with the element's action, running the extra work (when
    // given) on every change of the action.
    void FollowAction(QWidget* widget, const std::function<void()>& extra = {}) const;

    UINT m_nID;
    QString m_strText;
    QString m_strKeys;
    QString m_strToolTip;
    QString m_strDescription;
    QIcon m_smallImage;
    QIcon m_largeImage;
    BOOL m_bAlwaysLarge = FALSE;
    BOOL m_bDefaultCommand = TRUE;
    BOOL m_bShowDescription = FALSE;
    BOOL m_bRightAlign = FALSE;
    QAction* m_pAction;
    QPointer<QWidget> m_pWidget;
    CBCGPRibbonBar* m_pRibbonBar = nullptr;
    CBCGPRibbonPanel* m_pPanel = nullptr;
    std::vector<std::unique_ptr<CBCGPRibbonBaseElement>> m_subItems;
};

class CBCGPRibbonButton : public CBCGPRibbonBaseElement
{
public:
    CBCGPRibbonButton(UINT nID, const QString& text, int nSmallImage = -1, int nLargeImage = -1);
    int GetSmallImageIndex() const { return m_nSmallImage; }
    int GetLargeImageIndex() const { return m_nLargeImage; }
    BOOL IsLarge() const override;
    BOOL IsCommandElement() const override;
    void OnKeyTip() override;

protected:
    QWidget* OnCreateWidget(QWidget* parent, BOOL bLarge) override;
    int m_nSmallImage;
    int m_nLargeImage;
};

// A button of the application menu's bottom row.
class CBCGPRibbonMainPanelButton : public CBCGPRibbonButton
{
public:
    using CBCGPRibbonButton::CBCGPRibbonButton;
};

class CBCGPRibbonCheckBox : public CBCGPRibbonBaseElement
{
public:
    CBCGPRibbonCheckBox(UINT nID, const QString& text);
    void OnKeyTip() override;

protected:
    QWidget* OnCreateWidget(QWidget* parent, BOOL bLarge) override;
};

class CBCGPRibbonComboBox : public CBCGPRibbonBaseElement
{
public:
    CBCGPRibbonComboBox(UINT nID, BOOL bHasEditBox = TRUE, int nWidth = -1, const QString& label = {});
    int AddItem(const QString& text);
    int GetCount() const { return int(m_items.size()); }
    BOOL SelectItem(int nIndex);
    BOOL SelectItem(const QString& text);
    int GetCurSel() const;
    // The text shown (typed or chosen).
    QString GetEditText() const;
    void SetEditText(const QString& text);
    BOOL HasEditBox() const { return m_bHasEditBox; }
    void OnKeyTip() override;

protected:
    QWidget* OnCreateWidget(QWidget* parent, BOOL bLarge) override;
    virtual void FillCombo(QComboBox* combo);
    QComboBox* combo() const;

    BOOL m_bHasEditBox;
    int m_nWidth;
    QStringList m_items;
    int m_nSelected = -1;
    QString m_strEdit;
};

// The installed fonts, each entry drawn in its own font.
class CBCGPRibbonFontComboBox : public CBCGPRibbonComboBox
{
public:
    explicit CBCGPRibbonFontComboBox(UINT nID, int nWidth = -1);

protected:
    void FillCombo(QComboBox* combo) override;
};

// An edit field; with spin buttons its text is a number within the range.
class CBCGPRibbonEdit : public CBCGPRibbonBaseElement
{
public:
    CBCGPRibbonEdit(UINT nID, int nWidth, const QString& label = {});
    void EnableSpinButtons(int nMin, int nMax);
    BOOL HasSpinButtons() const { return m_bSpin; }
    QString GetEditText() const;
    void SetEditText(const QString& text);
    void OnKeyTip() override;

protected:
    QWidget* OnCreateWidget(QWidget* parent, BOOL bLarge) override;
    int m_nWidth;
    BOOL m_bSpin = FALSE;
    int m_nMin = 0;
    int m_nMax = 100;
    QString m_strEdit;
};

class CBCGPRibbonSlider : public CBCGPRibbonBaseElement
{
public:
    explicit CBCGPRibbonSlider(UINT nID, int nWidth = 100);
    void SetRange(int nMin, int nMax);
    int GetRangeMin() const { return m_nMin; }
    int GetRangeMax() const { return m_nMax; }
    void SetPos(int nPos);
    int GetPos() const { return m_nPos; }
    // "-" and "+" buttons beside the track, one step each.
    void SetZoomButtons(BOOL bSet = TRUE) { m_bZoomButtons = bSet; }

protected:
    QWidget* OnCreateWidget(QWidget* parent, BOOL bLarge) override;
    int m_nWidth;
    int m_nMin = 0;
    int m_nMax = 100;
    int m_nPos = 0;
    BOOL m_bZoomButtons = FALSE;
};

class CBCGPRibbonButtonsGroup : public CBCGPRibbonBaseElement
{
public:
    CBCGPRibbonButtonsGroup();
    BOOL IsCommandElement() const override { return FALSE; }

protected:
    QWidget* OnCreateWidget(QWidget* parent, BOOL bLarge) override;
};

class CBCGPRibbonLabel : public CBCGPRibbonBaseElement
{
public:
    explicit CBCGPRibbonLabel(const QString& text);
    BOOL IsCommandElement() const override { return FALSE; }
    void AddToMenu(QMenu* menu) override;

protected:
    QWidget* OnCreateWidget(QWidget* parent, BOOL bLarge) override;
};

class CBCGPRibbonSeparator : public CBCGPRibbonBaseElement
{
public:
    CBCGPRibbonSeparator();
    BOOL IsCommandElement() const override { return FALSE; }
    void AddToMenu(QMenu* menu) override;
    BOOL IsLarge() const override { return TRUE; }

protected:
    QWidget* OnCreateWidget(QWidget* parent, BOOL bLarge) override;
};

// A button whose list holds the actions to undo; choosing the n-th undoes n of them.
class CBCGPRibbonUndoButton : public CBCGPRibbonButton
{
public:
    CBCGPRibbonUndoButton(UINT nID, const QString& text, int nSmallImage = -1, int nLargeImage = -1);
    void AddUndoAction(const QString& text);
    void CleanUpUndoList();
    const QStringList& GetUndoActions() const { return m_actions; }
    // How many actions the last choice undoes (1 for a plain click).
    int GetActionNumber() const { return m_nActionNumber; }

protected:
    QWidget* OnCreateWidget(QWidget* parent, BOOL bLarge) override;
    QStringList m_actions;
    int m_nActionNumber = 1;
};

class CBCGPRibbonLinkCtrl : public CBCGPRibbonBaseElement
{
public:
    CBCGPRibbonLinkCtrl(UINT nID, const QString& text, const QString& link);
    const QString& GetLink() const { return m_strLink; }
    // Runs the command when the route handles it, else opens the link.
    void OpenLink();
    void OnKeyTip() override { OpenLink(); }

protected:
    QWidget* OnCreateWidget(QWidget* parent, BOOL bLarge) override;
    QString m_strLink;
};

class CBCGPRibbonColorButton : public CBCGPRibbonButton
{
public:
    CBCGPRibbonColorButton(UINT nID, const QString& text, int nSmallImage = -1, COLORREF color = 0);
    ~CBCGPRibbonColorButton() override;

    // The colour chosen last; (COLORREF)-1 when the automatic button was chosen.
    COLORREF GetColor() const { return m_color; }
    void SetColor(COLORREF color) { m_color = color; }
    // The colour under the pointer while the palette is open; (COLORREF)-1 when none.
    COLORREF GetHighlightedColor() const { return m_highlighted; }
    COLORREF GetAutomaticColor() const { return m_automaticColor; }

    void EnableAutomaticButton(const QString& label, COLORREF colorAutomatic, BOOL bEnable = TRUE,
                               const QString& toolTip = {}, BOOL bOnTop = TRUE, BOOL bDrawBorder = FALSE);
    void EnableOtherButton(const QString& label, const QString& toolTip = {});
    void EnableDocumentColors(const QString& label);
    void SetColumns(int nColumns) { m_nColumns = nColumns; }
    int GetColumns() const { return m_nColumns; }
    void SetColorBoxSize(int nSize) { m_nBoxSize = nSize; }
    int GetColorBoxSize() const { return m_nBoxSize; }
    void AddColorsGroup(const QString& name, const QList<COLORREF>& colors);
    void RemoveAllColorGroups() { m_groups.clear(); }
    void SetSimpleButtonLook(BOOL bSet = TRUE) { m_bSimpleLook = bSet; }

    void AddToMenu(QMenu* menu) override;
    void OnKeyTip() override;
    BOOL IsCommandElement() const override { return TRUE; }

    // The palette: what is listed, in order (document colours are asked of the frame first).
    struct Entry
    {
        QString group;
        COLORREF color;
    };
    QList<Entry> CollectEntries();
    // The pointer entered the entry (-1: left the palette): the frame is told.
    void NotifyHighlight(int nIndex, COLORREF color);
    // A colour was picked (-1 for the automatic colour): stored, and the command sent.
    void OnPick(COLORREF color);
    // Asks for another colour with the colour dialog.
    void OnMoreColors();

protected:
    QWidget* OnCreateWidget(QWidget* parent, BOOL bLarge) override;
    QMenu* BuildPaletteMenu(QWidget* parent);

    COLORREF m_color;
    COLORREF m_highlighted = COLORREF(-1);
    QString m_strAutomatic;
    QString m_strAutomaticToolTip;
    COLORREF m_automaticColor = 0;
    BOOL m_bAutomaticOnTop = TRUE;
    QString m_strOther;
    QString m_strOtherToolTip;
    QString m_strDocumentColors;
    int m_nColumns = 5;
    int m_nBoxSize = 16;
    BOOL m_bSimpleLook = FALSE;
    struct Group
    {
        QString name;
        QList<COLORREF> colors;
    };
    QList<Group> m_groups;
    QPointer<QMenu> m_pOpenMenu;
    // The palettes reach the button through this; it is cleared when the button goes, since a
    // palette may outlive it (torn down with the button's widget, or in another owner's menu).
    std::shared_ptr<CBCGPRibbonColorButton*> m_pSelf;
    QList<QPointer<QMenu>> m_paletteMenus;
};
