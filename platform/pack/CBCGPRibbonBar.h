#pragma once
// The ribbon: the frame's menu widget. An application button with its main menu, a
// quick-access bar, a row of category tabs (context categories among them, hidden until shown)
// with items on its right, and the active category's panels of elements. Panels collapse to one
// button each, in the category's collapse order, when the frame gets narrow. Key tips (Alt or
// F10, then the category's letters, then the element's) run commands from the keyboard.
//
// Every element's command is bound to the owning frame (CFrameWnd::BindCommand): the command
// runs the frame's route, update handlers enable, check and rename the element, and an element
// whose command nobody handles is disabled.

#include "platform/base/WinTypes.h"
#include "platform/pack/CBCGPRibbonElements.h"
#include "platform/pack/RibbonTable.h"

#include <QColor>
#include <QFrame>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class CBCGPRibbonBar;
class CBCGPRibbonCategory;
class CBCGPToolTipCtrl;
class CFrameWnd;
class CRecentFileList;
class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QMenu;
class QStackedWidget;
class QToolButton;

// The pop-up a collapsed panel shows its elements in.
class CBCGPRibbonPanelMenuBar : public QFrame
{
public:
    explicit CBCGPRibbonPanelMenuBar(QWidget* parent);
    // The element under the point (this widget's coordinates); null for none.
    CBCGPRibbonBaseElement* HitTest(const QPoint& point) const;
    // Closes as a menu does when one of its buttons is clicked: before the button's command runs,
    // so that the command meets the screen and the keyboard without the pop-up's hold on them.
    void CloseOnClicks(QWidget* content);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class CBCGPRibbonPanel
{
public:
    CBCGPRibbonPanel(CBCGPRibbonCategory* pCategory, const QString& name, const QIcon& icon);
    ~CBCGPRibbonPanel();

    QString GetName() const { return m_strName; }
    const QString& GetKeys() const { return m_strKeys; }
    void SetKeys(const QString& keys) { m_strKeys = keys.toLower(); }
    CBCGPRibbonCategory* GetParentCategory() const { return m_pCategory; }

    // Adds the element and returns it (the panel owns it).
    CBCGPRibbonBaseElement* Add(std::unique_ptr<CBCGPRibbonBaseElement> element);
    int GetCount() const { return int(m_elements.size()); }
    CBCGPRibbonBaseElement* GetElement(int i) const { return m_elements[size_t(i)].get(); }
    CBCGPRibbonBaseElement* FindByID(UINT nID) const;

    void EnableLaunchButton(UINT nID);
    UINT GetLaunchID() const { return m_nLaunchID; }
    // A panel of elements only the quick-access bar shows.
    void SetQATOnly(BOOL bSet) { m_bQATOnly = bSet; }
    BOOL IsQATOnly() const { return m_bQATOnly; }

    BOOL IsCollapsed() const { return m_bCollapsed; }
    // The panel as shown (its frame), and the button that stands for it while collapsed.
    QWidget* GetWidget() const { return m_pSlot; }
    QToolButton* GetCollapsedButton() const { return m_pCollapsedButton; }
    // Opens the collapsed panel's pop-up (null when the panel is not collapsed).
    CBCGPRibbonPanelMenuBar* ShowPopup();
    CBCGPRibbonPanelMenuBar* GetPopup() const { return m_pPopup; }

private:
    friend class CBCGPRibbonCategory;
    friend class CBCGPRibbonBar;
    void build(QWidget* page);
    void placeElement(CBCGPRibbonBaseElement* element);
    void setCollapsed(BOOL bCollapsed);
    int expandedWidth() const;
    int collapsedWidth() const;

    CBCGPRibbonCategory* m_pCategory;
    QString m_strName;
    QString m_strKeys;
    QIcon m_icon;
    UINT m_nLaunchID = 0;
    BOOL m_bQATOnly = FALSE;
    BOOL m_bCollapsed = FALSE;
    std::vector<std::unique_ptr<CBCGPRibbonBaseElement>> m_elements;
    QWidget* m_pSlot = nullptr;       // holds the frame or the collapsed button
    QFrame* m_pFrame = nullptr;       // elements and caption
    QWidget* m_pContent = nullptr;
    QToolButton* m_pCollapsedButton = nullptr;
    QPointer<CBCGPRibbonPanelMenuBar> m_pPopup;
    bool m_bGoing = false; // the panel is being destroyed: its frame goes with an open pop-up
    int m_nColumn = 0;                // next free column of the content grid
    int m_nRow = 0;                   // next free row of a column of small elements
};

class CBCGPRibbonCategory
{
public:
    CBCGPRibbonCategory(CBCGPRibbonBar* pBar, const QString& name, const QStringList& smallImages,
                        const QStringList& largeImages);
    ~CBCGPRibbonCategory();

    QString GetName() const { return m_strName; }
    const QString& GetKeys() const { return m_strKeys; }
    CBCGPRibbonBar* GetParentRibbonBar() const { return m_pBar; }

    CBCGPRibbonPanel* AddPanel(const QString& name, const QIcon& icon = {});
    int GetPanelCount() const { return int(m_panels.size()); }
    CBCGPRibbonPanel* GetPanel(int i) const { return m_panels[size_t(i)].get(); }
    int GetPanelIndex(const CBCGPRibbonPanel* pPanel) const;
    void SetCollapseOrder(const QList<int>& order) { m_collapseOrder = order; }
    const QList<int>& GetCollapseOrder() const { return m_collapseOrder; }

    // The image of an index of the category's strips; null for -1 or a missing icon.
    QIcon GetSmallImage(int nIndex) const;
    QIcon GetLargeImage(int nIndex) const;

    UINT GetContextID() const { return m_nContextID; }
    const QString& GetContextCaption() const { return m_strContextCaption; }
    QColor GetContextColor() const { return m_contextColor; }
    BOOL IsVisible() const { return m_bVisible; }

    // The category's tab and its page of panels.
    QAbstractButton* GetTab() const { return m_pTab; }
    QWidget* GetPage() const { return m_pPage; }
    // Collapses panels in the collapse order until the panels fit the width.
    void RecalcLayout(int nWidth);

private:
    friend class CBCGPRibbonBar;
    CBCGPRibbonBar* m_pBar;
    QString m_strName;
    QString m_strKeys;
    QStringList m_smallImages;
    QStringList m_largeImages;
    std::vector<std::unique_ptr<CBCGPRibbonPanel>> m_panels;
    QList<int> m_collapseOrder;
    UINT m_nContextID = 0;
    QString m_strContextCaption;
    QColor m_contextColor;
    BOOL m_bVisible = TRUE;
    BOOL m_bInRecalc = FALSE;
    QAbstractButton* m_pTab = nullptr;
    QWidget* m_pPage = nullptr;
    QHBoxLayout* m_pPageLayout = nullptr;
};

// The application button's menu.
class CBCGPRibbonMainPanel
{
public:
    CBCGPRibbonBaseElement* Add(std::unique_ptr<CBCGPRibbonBaseElement> element);
    void AddRecentFilesList(const QString& label, int nWidth = 300);
    CBCGPRibbonBaseElement* AddToBottom(std::unique_ptr<CBCGPRibbonBaseElement> element);
    const std::vector<std::unique_ptr<CBCGPRibbonBaseElement>>& GetElements() const { return m_elements; }
    const std::vector<std::unique_ptr<CBCGPRibbonBaseElement>>& GetBottom() const { return m_bottom; }
    const QString& GetRecentLabel() const { return m_strRecentLabel; }

private:
    friend class CBCGPRibbonBar;
    std::vector<std::unique_ptr<CBCGPRibbonBaseElement>> m_elements;
    std::vector<std::unique_ptr<CBCGPRibbonBaseElement>> m_bottom;
    QString m_strRecentLabel;
    int m_nRecentWidth = 300;
};

// The quick-access bar's commands as the frame gives them, in order, each shown or only offered.
class CBCGPRibbonQATDefaultState
{
public:
    void AddCommand(UINT nID, BOOL bVisible = TRUE) { m_items.append({nID, bVisible != FALSE}); }
    void RemoveAll() { m_items.clear(); }
    const QList<RibbonQatItem>& GetItems() const { return m_items; }

private:
    QList<RibbonQatItem> m_items;
};

class CBCGPRibbonBar : public QWidget
{
public:
    explicit CBCGPRibbonBar(QWidget* parent = nullptr);
    ~CBCGPRibbonBar() override;

    // Becomes the frame's menu widget; the frame receives every element's command.
    BOOL Create(CFrameWnd* pParentFrame, UINT nID = 59398);
    CFrameWnd* GetParentFrame() const { return m_pFrame; }
    // The frame is going: nothing is sent to it any more.
    void ReleaseFrame()
    {
        m_pFrame = nullptr;
        m_customize = {};
    }

    // Builds everything from the table. FALSE, with the reason, when the table names a menu or
    // image strip the program does not have.
    BOOL LoadFromTable(const RibbonTable& table, QString* pError = nullptr);

    // Application button and main menu.
    void SetApplicationButton(const QIcon& icon, const QSize& size);
    QToolButton* GetApplicationButton() const { return m_pMainButton; }
    CBCGPRibbonMainPanel* AddMainCategory(const QString& name, const QStringList& smallImages,
                                          const QStringList& largeImages);
    CBCGPRibbonMainPanel* GetMainPanel() const { return m_pMainPanel.get(); }
    // The list the main menu's recent files come from (the application's when none is set).
    void SetRecentFileList(CRecentFileList* pList) { m_pRecentFiles = pList; }
    // The main menu as it would open now.
    QMenu* GetMainMenu();

    // Categories.
    CBCGPRibbonCategory* AddCategory(const QString& name, const QStringList& smallImages,
                                     const QStringList& largeImages);
    CBCGPRibbonCategory* AddContextCategory(const QString& name, const QString& contextCaption,
                                            UINT nContextID, int nContextColor,
                                            const QStringList& smallImages, const QStringList& largeImages);
    int GetCategoryCount() const { return int(m_categories.size()); }
    CBCGPRibbonCategory* GetCategory(int i) const { return m_categories[size_t(i)].get(); }
    CBCGPRibbonCategory* GetActiveCategory() const { return m_pActive; }
    BOOL SetActiveCategory(CBCGPRibbonCategory* pCategory);
    // Shows (or hides) the context categories of the id; FALSE when nothing changed.
    BOOL ShowContextCategories(UINT nContextID, BOOL bShow = TRUE);
    // Hides every context category; FALSE when none was shown.
    BOOL HideAllContextCategories();
    BOOL ActivateContextCategory(UINT nContextID);
    // How often context categories were shown or hidden (each change counts once).
    int GetContextChangeCount() const { return m_nContextChanges; }

    // Items on the right of the tab row.
    CBCGPRibbonBaseElement* AddToTabs(std::unique_ptr<CBCGPRibbonBaseElement> element);

    // The element with the command: panels first, then the main menu, the tab row, sub-items.
    CBCGPRibbonBaseElement* FindByID(UINT nID, BOOL bVisibleOnly = FALSE) const;
    // The element under the point (this widget's coordinates) on the active category or the
    // quick-access bar; null for none.
    CBCGPRibbonBaseElement* HitTest(const QPoint& point, BOOL bCheckActiveCategory = TRUE,
                                    BOOL bCheckPanelCaption = FALSE) const;

    // Quick-access bar.
    void SetQuickAccessDefaultState(const CBCGPRibbonQATDefaultState& state);
    // The commands shown, in order.
    QList<UINT> GetQuickAccessCommands() const { return m_qatShown; }
    void SetQuickAccessCommands(const QList<UINT>& commands);
    BOOL AddToQuickAccess(UINT nID);
    BOOL RemoveFromQuickAccess(UINT nID);
    // The commands the customise menu offers (the defaults, then what the user added).
    QList<UINT> GetQuickAccessCandidates() const { return m_qatCandidates; }
    QWidget* GetQuickAccessToolbar() const { return m_pQat; }
    // The menu of the quick-access bar's customise button, as it would open now.
    QMenu* GetQuickAccessMenu();
    // Called for "More Commands..." of that menu (the frame opens its customise dialog).
    void SetCustomizeCallback(std::function<void()> callback) { m_customize = std::move(callback); }

    // Minimised: only the tabs show; a tab click drops its page down until a command runs.
    void ToggleMimimizeMode();
    void SetMinimized(BOOL bMinimize);
    BOOL IsMinimized() const { return m_bMinimized; }

    // Tooltips and key tips.
    void EnableToolTips(BOOL bEnable = TRUE, BOOL bEnableDescr = TRUE);
    BOOL IsToolTipEnabled() const { return m_bToolTips; }
    BOOL IsToolTipDescrEnabled() const { return m_bToolTipDescr; }
    void EnableKeyTips(BOOL bEnable = TRUE);
    BOOL IsKeyTipEnabled() const { return m_bKeyTips; }
    // Key-tip mode: the letters typed so far pick a category, then an element.
    BOOL IsKeyTipMode() const { return m_nKeyTipLevel > 0; }
    void ShowKeyTips();
    void HideKeyTips();
    // The labels shown now, by their letters.
    QList<QLabel*> GetKeyTipLabels() const { return m_keyTipLabels; }
    // The tooltip shown last (null before the first).
    CBCGPToolTipCtrl* GetToolTip() const { return m_pToolTip.get(); }
    // Shows the tooltip of the element as a pointer resting at the screen point would.
    BOOL ShowToolTipFor(CBCGPRibbonBaseElement* element, const QPoint& screenPos);

    // Panels collapse to fit; the frame calls this after its width changed.
    void RecalcLayout();

    // Builds a menu widget from menu entries, binding each command to the frame.
    QMenu* CreateMenu(const QList<CBCGPRibbonBaseElement*>& items, QWidget* parent);
    // Binds an element's command (and its sub-items') to the frame.
    void BindElement(CBCGPRibbonBaseElement* element);
    // Images by name (null icon for an empty or unknown name: the element shows text only).
    static QIcon LoadIcon(const QString& name);
    static QStringList LoadStrip(UINT nID);

    void AttachElementWidget(CBCGPRibbonBaseElement* element, QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildQat();
    void showCategoryPage(CBCGPRibbonCategory* pCategory);
    void updateTabs();
    void onKeyTipKey(const QString& letter);
    void showKeyTipLabels();
    void addKeyTipLabel(QWidget* widget, const QString& keys);
    void showElementContextMenu(CBCGPRibbonBaseElement* element, const QPoint& globalPos);
    void fillMainMenu(QMenu* menu);
    std::unique_ptr<CBCGPRibbonBaseElement> makeElement(const RibbonElementDef& def,
                                                        const CBCGPRibbonCategory* pCategory,
                                                        QString* pError);
    void forEachElement(const std::function<void(CBCGPRibbonBaseElement*)>& fn) const;

    CFrameWnd* m_pFrame = nullptr;
    std::vector<std::unique_ptr<CBCGPRibbonCategory>> m_categories;
    std::unique_ptr<CBCGPRibbonMainPanel> m_pMainPanel;
    std::vector<std::unique_ptr<CBCGPRibbonBaseElement>> m_tabElements;
    CBCGPRibbonCategory* m_pActive = nullptr;
    CRecentFileList* m_pRecentFiles = nullptr;
    QStringList m_panelImages;

    QToolButton* m_pMainButton = nullptr;
    QWidget* m_pQat = nullptr;
    QHBoxLayout* m_pQatLayout = nullptr;
    QToolButton* m_pQatCustomize = nullptr;
    QWidget* m_pTabRow = nullptr;
    QHBoxLayout* m_pTabLayout = nullptr;
    QHBoxLayout* m_pTabItemsLayout = nullptr;
    QStackedWidget* m_pPages = nullptr;
    QPointer<QMenu> m_pMainMenu;
    QPointer<QMenu> m_pQatMenu;

    QList<UINT> m_qatCandidates;
    QList<UINT> m_qatShown;
    std::function<void()> m_customize;

    BOOL m_bMinimized = FALSE;
    BOOL m_bDropped = FALSE;
    BOOL m_bToolTips = TRUE;
    BOOL m_bToolTipDescr = TRUE;
    BOOL m_bKeyTips = TRUE;
    int m_nKeyTipLevel = 0; // 0 off, 1 categories, 2 elements of the active category
    QString m_strKeyTyped;
    BOOL m_bAltAlone = FALSE;
    QList<QLabel*> m_keyTipLabels;
    std::unique_ptr<CBCGPToolTipCtrl> m_pToolTip;
    int m_nContextChanges = 0;
};
