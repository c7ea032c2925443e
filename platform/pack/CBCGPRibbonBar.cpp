/*
 * Builds the ribbon window and runs it: main button, quick-access row, category tabs and a stack
 * of category pages. The bar owns the categories, the main panel and the tab-row elements, and
 * finds commands among them by id, so quick-access ids can be set only once their elements exist.
 * Create supplies the frame to which BindElement connects actions, and installs the
 * application-wide event filter behind key tips, tooltips and context menus. The active category
 * together with the minimised and dropped flags decides which tab is checked and whether the page
 * stack shows. Menus are refilled each time they open, so they follow the current state.
 */
#include "platform/pack/CBCGPRibbonBar.h"

#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CRecentFileList.h"
#include "platform/framework/CWinApp.h"
#include "platform/pack/CBCGPToolTipCtrl.h"
#include "platform/pack/CBCGPVisualManager.h"
#include "platform/pack/PackIds.h"
#include "platform/pack/RibbonCaption.h"
#include "resources/UiResources.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using ribboncaption::DisplayName;

namespace {

// A category tab: a checkable button, coloured for a context category.
class CategoryTab : public QToolButton
{
public:
    CategoryTab(const QString& name, QColor context, QWidget* parent) : QToolButton(parent), m_context(context)
    {
        setObjectName("qvRibbonTab");
        setText(name);
        setAccessibleName(DisplayName(name));
        setCheckable(true);
        setAutoRaise(true);
        setToolButtonStyle(Qt::ToolButtonTextOnly);
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        // The painter lives in its own block so that it ends before the base class paints; Qt does
        // not allow two active painters on one widget. The button is then drawn over the 4-pixel
        // band.
        if (m_context.isValid()) {
            QPainter p(this);
            p.fillRect(QRect(0, 0, width(), 4), m_context);
        }
        QToolButton::paintEvent(e);
    }

private:
    // An invalid colour means no band is drawn.
    QColor m_context;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Bar

CBCGPRibbonBar::CBCGPRibbonBar(QWidget* parent) : QWidget(parent)
{
    setObjectName("qvRibbonBar");
    setAccessibleName("Ribbon");
    setProperty("qvPackStyled", true);
    // A QWidget subclass paints its style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    CBCGPVisualManager::EnsureIconTheme();
    setStyleSheet(CBCGPVisualManager::GetInstance()->GetRibbonStyleSheet());

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setSpacing(2);
    m_pMainButton = new QToolButton(this);
    m_pMainButton->setObjectName("qvRibbonMainButton");
    m_pMainButton->setPopupMode(QToolButton::InstantPopup);
    m_pMainButton->setAutoRaise(true);
    // Stays hidden until SetApplicationButton shows it; AddMainCategory uses that hidden state to
    // tell whether the button was set up.
    m_pMainButton->hide();
    top->addWidget(m_pMainButton);
    auto* rows = new QVBoxLayout;
    rows->setSpacing(0);

    m_pQat = new QWidget(this);
    m_pQat->setAccessibleName("Quick Access Toolbar");
    m_pQatLayout = new QHBoxLayout(m_pQat);
    m_pQatLayout->setContentsMargins(2, 0, 2, 0);
    m_pQatLayout->setSpacing(0);
    m_pQatCustomize = new QToolButton(m_pQat);
    m_pQatCustomize->setText(QStringLiteral("\u25BE"));
    m_pQatCustomize->setAccessibleName("Customize Quick Access Toolbar");
    m_pQatCustomize->setAutoRaise(true);
    m_pQatCustomize->setPopupMode(QToolButton::InstantPopup);
    m_pQatCustomize->setMenu(new QMenu(m_pQatCustomize));
    // The menu is rebuilt at each opening, so its check marks follow m_qatShown and candidates
    // whose element no longer exists drop out.
    connect(m_pQatCustomize->menu(), &QMenu::aboutToShow, this, [this] {
        QMenu* menu = m_pQatCustomize->menu();
        menu->clear();
        m_pQatMenu = menu;
        menu->addSection(QStringLiteral("Customize Quick Access Toolbar"));
        for (UINT id : m_qatCandidates) {
            CBCGPRibbonBaseElement* e = FindByID(id);
            if (!e)
                continue;
            QAction* a = menu->addAction(e->GetDisplayText());
            a->setCheckable(true);
            // Set before the connection is made; otherwise filling the menu would itself run
            // AddToQuickAccess.
            a->setChecked(m_qatShown.contains(id));
            connect(a, &QAction::toggled, this, [this, id](bool on) {
                if (on)
                    AddToQuickAccess(id);
                else
                    RemoveFromQuickAccess(id);
            });
        }
        menu->addSeparator();
        menu->addAction(QStringLiteral("More Commands..."), this, [this] {
            if (m_customize)
                m_customize();
        });
        QAction* minimize = menu->addAction(QStringLiteral("Minimize the Ribbon"));
        minimize->setCheckable(true);
        minimize->setChecked(m_bMinimized);
        connect(minimize, &QAction::triggered, this, [this] { ToggleMimimizeMode(); });
    });
    m_pQatLayout->addWidget(m_pQatCustomize);
    // The customise button and this stretch are the two permanent items of the row; buildQat
    // counts on them being the last two.
    m_pQatLayout->addStretch(1);
    rows->addWidget(m_pQat);

    m_pTabRow = new QWidget(this);
    m_pTabRow->setAccessibleName("Ribbon Tabs");
    m_pTabLayout = new QHBoxLayout(m_pTabRow);
    m_pTabLayout->setContentsMargins(2, 0, 2, 0);
    m_pTabLayout->setSpacing(1);
    // Tabs are inserted in front of this stretch, which pushes the tab-row items to the right
    // edge.
    m_pTabLayout->addStretch(1);
    m_pTabItemsLayout = new QHBoxLayout;
    m_pTabLayout->addLayout(m_pTabItemsLayout);
    rows->addWidget(m_pTabRow);
    top->addLayout(rows, 1);
    outer->addLayout(top);

    m_pPages = new QStackedWidget(this);
    m_pPages->setObjectName("qvRibbonPage");
    outer->addWidget(m_pPages);
    // Made here and not in AddMainCategory, because forEachElement reads the panel without a null
    // check.
    m_pMainPanel = std::make_unique<CBCGPRibbonMainPanel>();
}

CBCGPRibbonBar::~CBCGPRibbonBar()
{
    // The filter goes first, so that no event reaches a bar whose elements are already destroyed.
    // The application object itself may be gone by then.
    if (qApp)
        qApp->removeEventFilter(this);
    // Elements own actions and widgets: they go before the widgets do.
    m_tabElements.clear();
    m_categories.clear();
    m_pMainPanel.reset();
}

// Takes the place of the main window's menu bar. Elements bound while no frame is set get no
// command connection, so the frame has to be given before elements are added. With a null frame
// the bar handles no keys either.
BOOL CBCGPRibbonBar::Create(CFrameWnd* pParentFrame, UINT nID)
{
    m_pFrame = pParentFrame;
    setProperty("qvControlId", nID);
    if (QMainWindow* window = pParentFrame ? pParentFrame->GetMainWindow() : nullptr)
        window->setMenuWidget(this);
    qApp->installEventFilter(this);
    return TRUE;
}

QIcon CBCGPRibbonBar::LoadIcon(const QString& name)
{
    if (name.isEmpty())
        return {};
    CBCGPVisualManager::EnsureIconTheme();
    // A leading colon (Qt resource) or slash marks a file path; other names are looked up in the
    // icon theme.
    if (name.startsWith(':') || name.startsWith('/'))
        return QIcon(name);
    return QIcon::fromTheme(name);
}

QStringList CBCGPRibbonBar::LoadStrip(UINT nID)
{
    return uires::FindImageStrip(nID);
}

void CBCGPRibbonBar::SetApplicationButton(const QIcon& icon, const QSize& size)
{
    m_pMainButton->setIcon(icon);
    // The icon leaves 8 pixels for the button's edge: a 45 by 45 button gets a 37 by 37 icon.
    m_pMainButton->setIconSize(size - QSize(8, 8));
    m_pMainButton->setFixedSize(size);
    if (icon.isNull())
        m_pMainButton->setText(QStringLiteral("File"));
    m_pMainButton->show();
}

// Gives the main button its menu and returns the panel, which the caller fills. The menu reads the
// panel only when it opens, so elements may be added later. A second call makes a new menu over
// the same panel.
CBCGPRibbonMainPanel* CBCGPRibbonBar::AddMainCategory(const QString& name, const QStringList&, const QStringList&)
{
    // Only a button nobody set up yet gets the plain one; the bar itself may not be shown yet.
    if (m_pMainButton->isHidden())
        SetApplicationButton({}, QSize(45, 45));
    m_pMainButton->setAccessibleName(DisplayName(name));
    auto* menu = new QMenu(m_pMainButton);
    menu->setAccessibleName(DisplayName(name));
    m_pMainButton->setMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { fillMainMenu(menu); });
    return m_pMainPanel.get();
}

QMenu* CBCGPRibbonBar::GetMainMenu()
{
    // Filled at once, so a caller sees the current entries without opening the menu. Null until
    // AddMainCategory has run.
    QMenu* menu = m_pMainButton->menu();
    if (menu)
        fillMainMenu(menu);
    return menu;
}

void CBCGPRibbonBar::fillMainMenu(QMenu* menu)
{
    // QMenu::clear deletes only actions the menu owns and no other widget shows, so actions that
    // belong to elements survive the refill.
    menu->clear();
    m_pMainMenu = menu;
    for (auto& e : m_pMainPanel->m_elements)
        e->AddToMenu(menu);
    // A list set on the bar wins over the application's list.
    CRecentFileList* recent = m_pRecentFiles;
    if (!recent)
        if (CWinApp* app = AfxGetApp())
            recent = app->m_pRecentFileList;
    // The label switches the whole section on. Without a list, the label stands there with no
    // entries.
    if (!m_pMainPanel->m_strRecentLabel.isEmpty()) {
        menu->addSection(m_pMainPanel->m_strRecentLabel);
        for (int i = 0; recent && i < recent->GetSize(); ++i) {
            if ((*recent)[i].isEmpty())
                continue;
            // The id and the number follow the slot, not the position in the menu. With slots 0
            // and 2 filled and slot 1 empty, the entries are numbered 1 and 3 and send
            // ID_FILE_MRU_FILE1 and ID_FILE_MRU_FILE1 + 2.
            const UINT id = packids::ID_FILE_MRU_FILE1 + UINT(i);
            QAction* a = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(recent->GetDisplayName(i)));
            a->setObjectName(QString::number(id));
            connect(a, &QAction::triggered, this, [this, id] {
                if (m_pFrame)
                    m_pFrame->SendMessage(WM_COMMAND, id, 0);
            });
        }
    }
    if (!m_pMainPanel->m_bottom.empty()) {
        menu->addSeparator();
        for (auto& e : m_pMainPanel->m_bottom)
            e->AddToMenu(menu);
    }
}

CBCGPRibbonCategory* CBCGPRibbonBar::AddCategory(const QString& name, const QStringList& smallImages,
                                                 const QStringList& largeImages)
{
    // Context id 0 marks an ordinary category throughout the bar.
    return AddContextCategory(name, {}, 0, 0, smallImages, largeImages);
}

// Creates the category, its tab and its page in one go. A category with a context id starts hidden
// and appears only through ShowContextCategories.
CBCGPRibbonCategory* CBCGPRibbonBar::AddContextCategory(const QString& name, const QString& contextCaption,
                                                        UINT nContextID, int nContextColor,
                                                        const QStringList& smallImages,
                                                        const QStringList& largeImages)
{
    m_categories.push_back(std::make_unique<CBCGPRibbonCategory>(this, name, smallImages, largeImages));
    CBCGPRibbonCategory* c = m_categories.back().get();
    c->m_nContextID = nContextID;
    c->m_strContextCaption = contextCaption;
    c->m_contextColor = CBCGPVisualManager::GetContextColor(nContextColor);
    c->m_bVisible = nContextID == 0;
    auto* tab = new CategoryTab(c->m_strName, c->m_contextColor, m_pTabRow);
    if (nContextID)
        tab->setToolTip(contextCaption);
    c->m_pTab = tab;
    // Tabs keep the order of creation, before the stretch and the tab-row items.
    m_pTabLayout->insertWidget(int(m_categories.size()) - 1, tab);
    // The captured pointer stays good while the vector grows, because the categories are held by
    // unique_ptr. On a minimised ribbon, clicking the active tab whose page is dropped folds the
    // page; any other click activates the category and drops its page.
    connect(tab, &QToolButton::clicked, this, [this, c] {
        if (m_bMinimized && m_pActive == c && m_bDropped) {
            m_bDropped = FALSE;
            m_pPages->hide();
            updateTabs();
            return;
        }
        SetActiveCategory(c);
        if (m_bMinimized) {
            m_bDropped = TRUE;
            m_pPages->show();
        }
    });
    tab->installEventFilter(this);

    // Made without a parent; the stack takes ownership in addWidget.
    c->m_pPage = new QWidget;
    c->m_pPage->setAccessibleName(DisplayName(c->m_strName) + " Category");
    c->m_pPageLayout = new QHBoxLayout(c->m_pPage);
    c->m_pPageLayout->setContentsMargins(2, 2, 2, 2);
    c->m_pPageLayout->setSpacing(2);
    c->m_pPageLayout->addStretch(1);
    m_pPages->addWidget(c->m_pPage);
    // The first visible category becomes active by itself; a hidden context category is passed
    // over.
    if (!m_pActive && c->m_bVisible)
        SetActiveCategory(c);
    updateTabs();
    return c;
}

// Refuses null and hidden categories and then leaves the active one as it was. It does not drop
// the page of a minimised ribbon; the tab's click handler does that.
BOOL CBCGPRibbonBar::SetActiveCategory(CBCGPRibbonCategory* pCategory)
{
    if (!pCategory || !pCategory->m_bVisible)
        return FALSE;
    m_pActive = pCategory;
    showCategoryPage(pCategory);
    updateTabs();
    return TRUE;
}

void CBCGPRibbonBar::showCategoryPage(CBCGPRibbonCategory* pCategory)
{
    m_pPages->setCurrentWidget(pCategory->m_pPage);
    // Before the stack has a width of its own, the bar's width is used for the layout.
    pCategory->RecalcLayout(m_pPages->width() > 0 ? m_pPages->width() : width());
}

// A checkable button flips its own state when clicked, so the check marks are set again from the
// bar's state. A minimised ribbon with no page dropped shows no tab as checked.
void CBCGPRibbonBar::updateTabs()
{
    for (auto& c : m_categories) {
        c->m_pTab->setVisible(c->m_bVisible);
        c->m_pTab->setChecked(c.get() == m_pActive && (!m_bMinimized || m_bDropped));
    }
}

// Switches all categories with this context id together and returns TRUE only if one really
// changed. Id 0 matches nothing, so ordinary categories cannot be hidden this way.
BOOL CBCGPRibbonBar::ShowContextCategories(UINT nContextID, BOOL bShow)
{
    BOOL changed = FALSE;
    for (auto& c : m_categories)
        if (c->m_nContextID && c->m_nContextID == nContextID && c->m_bVisible != bShow) {
            c->m_bVisible = bShow;
            changed = TRUE;
        }
    if (changed) {
        ++m_nContextChanges;
        // If the active category was just hidden, the first visible one in order of creation takes
        // over, so that no hidden page stays current.
        if (m_pActive && !m_pActive->m_bVisible)
            for (auto& c : m_categories)
                if (c->m_bVisible) {
                    SetActiveCategory(c.get());
                    break;
                }
        updateTabs();
    }
    return changed;
}

BOOL CBCGPRibbonBar::HideAllContextCategories()
{
    BOOL changed = FALSE;
    for (auto& c : m_categories)
        if (c->m_nContextID && c->m_bVisible) {
            // This hides all categories sharing the id, so the loop finds the later ones already
            // hidden and skips them.
            ShowContextCategories(c->m_nContextID, FALSE);
            changed = TRUE;
        }
    return changed;
}

// Activates the first category of the context that is already visible; it does not show a hidden
// one.
BOOL CBCGPRibbonBar::ActivateContextCategory(UINT nContextID)
{
    for (auto& c : m_categories)
        if (c->m_nContextID == nContextID && c->m_bVisible)
            return SetActiveCategory(c.get());
    return FALSE;
}

CBCGPRibbonBaseElement* CBCGPRibbonBar::AddToTabs(std::unique_ptr<CBCGPRibbonBaseElement> element)
{
    CBCGPRibbonBaseElement* e = element.get();
    e->SetParentRibbonBar(this);
    // The bar and the command connection are set before the widget is made. The raw pointer stays
    // valid after the move because only ownership changes hands.
    BindElement(e);
    m_tabElements.push_back(std::move(element));
    m_pTabItemsLayout->addWidget(e->CreateWidget(m_pTabRow, FALSE));
    return e;
}

// Visits each element before its sub-items: categories in order of creation, then the main panel,
// its bottom row and the tab-row items. Hidden categories are included. FindByID takes the first
// match, so this order decides which of several elements with the same id is found.
void CBCGPRibbonBar::forEachElement(const std::function<void(CBCGPRibbonBaseElement*)>& fn) const
{
    std::function<void(CBCGPRibbonBaseElement*)> walk = [&](CBCGPRibbonBaseElement* e) {
        fn(e);
        for (auto& sub : e->GetSubItems())
            walk(sub.get());
    };
    for (auto& c : m_categories)
        for (int p = 0; p < c->GetPanelCount(); ++p)
            for (int i = 0; i < c->GetPanel(p)->GetCount(); ++i)
                walk(c->GetPanel(p)->GetElement(i));
    for (auto& e : m_pMainPanel->m_elements)
        walk(e.get());
    for (auto& e : m_pMainPanel->m_bottom)
        walk(e.get());
    for (auto& e : m_tabElements)
        walk(e.get());
}

CBCGPRibbonBaseElement* CBCGPRibbonBar::FindByID(UINT nID, BOOL bVisibleOnly) const
{
    CBCGPRibbonBaseElement* found = nullptr;
    forEachElement([&](CBCGPRibbonBaseElement* e) {
        // The walk cannot be stopped early, so further matches are ignored once one is found. Id 0
        // never matches.
        if (found || e->GetID() != nID || nID == 0)
            return;
        // Only panels kept for the quick-access bar are left out here; elements of hidden
        // categories are still found.
        if (bVisibleOnly && e->GetParentPanel() && e->GetParentPanel()->IsQATOnly())
            return;
        found = e;
    });
    return found;
}

// Takes a point in the bar's coordinates and maps the deepest child there to its element. With
// bCheckPanelCaption FALSE a caption counts as empty space; with bCheckActiveCategory an element
// in another category's panel is rejected, while elements without a panel pass.
CBCGPRibbonBaseElement* CBCGPRibbonBar::HitTest(const QPoint& point, BOOL bCheckActiveCategory,
                                                BOOL bCheckPanelCaption) const
{
    QWidget* child = childAt(point);
    if (!child)
        return nullptr;
    if (!bCheckPanelCaption && child->objectName() == "qvRibbonPanelCaption")
        return nullptr;
    CBCGPRibbonBaseElement* e = CBCGPRibbonBaseElement::FromWidget(child);
    if (e && bCheckActiveCategory && e->GetParentPanel() && e->GetParentPanel()->GetParentCategory() != m_pActive)
        return nullptr;
    return e;
}

void CBCGPRibbonBar::BindElement(CBCGPRibbonBaseElement* element)
{
    element->SetParentRibbonBar(this);
    // The mark sits on the action, so binding the same element again, as CreateMenu may do, does
    // not connect its command twice.
    if (m_pFrame && element->IsCommandElement() && !element->GetAction()->property("qvBound").toBool()) {
        element->GetAction()->setProperty("qvBound", true);
        m_pFrame->BindCommand(element->GetAction(), element->GetID());
        // A command run from a dropped-down page of a minimised ribbon folds the page away.
        connect(element->GetAction(), &QAction::triggered, this, [this] {
            if (m_bDropped) {
                m_bDropped = FALSE;
                m_pPages->hide();
                updateTabs();
            }
        });
    }
    // Sub-items are visited even when the parent was bound before, since they may have been added
    // later.
    for (auto& sub : element->GetSubItems())
        BindElement(sub.get());
}

void CBCGPRibbonBar::AttachElementWidget(CBCGPRibbonBaseElement*, QWidget* widget)
{
    // Tooltips and the right-click menu come from the bar.
    widget->installEventFilter(this);
    // Mouse events go to the innermost widget, so the children need the filter as well as the
    // element's own widget.
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->installEventFilter(this);
}

QMenu* CBCGPRibbonBar::CreateMenu(const QList<CBCGPRibbonBaseElement*>& items, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    for (CBCGPRibbonBaseElement* e : items) {
        // Bound first, so that the entries already run their commands when the menu is shown. The
        // menu does not own the elements; its parent owns the menu.
        BindElement(e);
        e->AddToMenu(menu);
    }
    return menu;
}

// ---------------------------------------------------------------------------------------------
// Quick-access bar

void CBCGPRibbonBar::SetQuickAccessDefaultState(const CBCGPRibbonQATDefaultState& state)
{
    // Candidates are what the customise menu offers; shown ids are what stands on the bar. The
    // elements must exist by now, because an id that is not found is left out of both lists.
    m_qatCandidates.clear();
    m_qatShown.clear();
    for (const RibbonQatItem& item : state.GetItems()) {
        if (!FindByID(item.id))
            continue; // a command no element carries adds nothing
        m_qatCandidates.append(item.id);
        if (item.shown)
            m_qatShown.append(item.id);
    }
    buildQat();
}

// Replaces the shown commands, keeping the given order and dropping unknown ids and repeats: 10,
// 10, 99 with no element for 99 leaves just 10. Candidates are only added to, so commands that
// vanish from the bar can still be chosen in the menu.
void CBCGPRibbonBar::SetQuickAccessCommands(const QList<UINT>& commands)
{
    m_qatShown.clear();
    for (UINT id : commands)
        if (FindByID(id) && !m_qatShown.contains(id)) {
            m_qatShown.append(id);
            if (!m_qatCandidates.contains(id))
                m_qatCandidates.append(id);
        }
    buildQat();
}

// Returns FALSE when the command is already shown or no element carries it.
BOOL CBCGPRibbonBar::AddToQuickAccess(UINT nID)
{
    if (m_qatShown.contains(nID) || !FindByID(nID))
        return FALSE;
    m_qatShown.append(nID);
    if (!m_qatCandidates.contains(nID))
        m_qatCandidates.append(nID);
    buildQat();
    return TRUE;
}

BOOL CBCGPRibbonBar::RemoveFromQuickAccess(UINT nID)
{
    // The id stays among the candidates, so the customise menu goes on offering it unchecked.
    if (!m_qatShown.removeOne(nID))
        return FALSE;
    buildQat();
    return TRUE;
}

QMenu* CBCGPRibbonBar::GetQuickAccessMenu()
{
    QMenu* menu = m_pQatCustomize->menu();
    // Sending the signal by hand runs the refill, so the caller gets current entries without the
    // menu opening.
    emit menu->aboutToShow();
    return menu;
}

void CBCGPRibbonBar::buildQat()
{
    // Everything before the customise button is a quick-access button.
    while (m_pQatLayout->count() > 2) {
        // takeAt only detaches the layout item, so both the button and the item have to be deleted
        // here.
        QLayoutItem* item = m_pQatLayout->takeAt(0);
        delete item->widget();
        delete item;
    }
    int at = 0;
    for (UINT id : m_qatShown) {
        CBCGPRibbonBaseElement* e = FindByID(id);
        if (!e)
            continue; // a command no element carries adds nothing
        auto* button = new QToolButton(m_pQat);
        // Has to come before the icon, which it would otherwise overwrite with the action's own.
        // It also ties the button's enabled and checked state to the command.
        button->setDefaultAction(e->GetAction());
        button->setAutoRaise(true);
        // The small image is preferred and the large one is the substitute; with neither, the
        // button shows its text.
        const QIcon icon = e->GetSmallImage().isNull() ? e->GetLargeImage() : e->GetSmallImage();
        button->setIcon(icon);
        button->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
        button->setAccessibleName(e->GetDisplayText());
        // Links the button back to its element, without owning it, for the tooltip and the context
        // menu.
        button->setProperty(CBCGPRibbonBaseElement::kElementProperty, QVariant::fromValue(quintptr(e)));
        button->setProperty("qvQat", true);
        button->installEventFilter(this);
        m_pQatLayout->insertWidget(at++, button);
    }
}

// ---------------------------------------------------------------------------------------------
// Minimised ribbon

void CBCGPRibbonBar::ToggleMimimizeMode()
{
    SetMinimized(!m_bMinimized);
}

void CBCGPRibbonBar::SetMinimized(BOOL bMinimize)
{
    m_bMinimized = bMinimize;
    // Either change of mode ends a dropped-down page, so the stack's visibility follows the mode
    // alone until a tab is clicked again.
    m_bDropped = FALSE;
    m_pPages->setVisible(!bMinimize);
    updateTabs();
}

// ---------------------------------------------------------------------------------------------
// Events

void CBCGPRibbonBar::showElementContextMenu(CBCGPRibbonBaseElement* element, const QPoint& globalPos)
{
    QMenu menu(this);
    menu.setAccessibleName("Ribbon Context Menu");
    // A category tab comes here with a null element and gets only the general entries, as does an
    // element with id 0.
    if (element && element->GetID()) {
        // The handlers capture the id and not the element, so the element is looked up afresh when
        // they run.
        const UINT id = element->GetID();
        if (m_qatShown.contains(id))
            menu.addAction(QStringLiteral("&Remove from Quick Access Toolbar"), this, [this, id] { RemoveFromQuickAccess(id); });
        else
            menu.addAction(QStringLiteral("&Add to Quick Access Toolbar"), this, [this, id] { AddToQuickAccess(id); });
        menu.addSeparator();
    }
    menu.addAction(QStringLiteral("&Customize Quick Access Toolbar..."), this, [this] {
        if (m_customize)
            m_customize();
    });
    QAction* minimize = menu.addAction(QStringLiteral("Mi&nimize the Ribbon"), this, [this] { ToggleMimimizeMode(); });
    minimize->setCheckable(true);
    minimize->setChecked(m_bMinimized);
    // Blocks until the menu closes, which is why the menu can live on the stack.
    menu.exec(globalPos);
}

// Handles keys first and mouse and tooltip events after that. Returning true stops the event;
// false lets it reach its widget as usual.
bool CBCGPRibbonBar::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Keys of this frame only, and each once (at the window that receives it first).
        if (!widget || widget->window() != window() || !m_pFrame || !isVisible())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (type == QEvent::ShortcutOverride) {
            // Accepting the override keeps a typed letter from firing a shortcut, so that it
            // arrives as a key press and can select a key tip.
            if (m_nKeyTipLevel > 0 && !key->text().isEmpty()) {
                event->accept();
                return true;
            }
            return false;
        }
        if (type == QEvent::KeyPress) {
            // A held key repeats; the repeats are swallowed while key tips show and otherwise pass
            // through.
            if (key->isAutoRepeat())
                return m_nKeyTipLevel > 0;
            // Alt by itself only arms the toggle, and the release carries it out. A further
            // modifier such as Ctrl fails this test and clears the mark below.
            if (key->key() == Qt::Key_Alt && (key->modifiers() & ~Qt::AltModifier) == 0) {
                m_bAltAlone = TRUE;
                return false;
            }
            // Another key in between means Alt was part of a combination, so its release must not
            // open the key tips.
            m_bAltAlone = FALSE;
            if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::NoModifier) {
                if (m_nKeyTipLevel > 0)
                    HideKeyTips();
                else
                    ShowKeyTips();
                // With key tips switched off, F10 is passed on to the window.
                return m_bKeyTips;
            }
            if (m_nKeyTipLevel == 0)
                return false;
            if (key->key() == Qt::Key_Escape) {
                // Escape goes back one step: from level 2 to level 1 with the typed keys
                // forgotten, and from level 1 out of the key tips.
                if (m_nKeyTipLevel == 2) {
                    m_nKeyTipLevel = 1;
                    m_strKeyTyped.clear();
                    showKeyTipLabels();
                } else {
                    HideKeyTips();
                }
                return true;
            }
            const QString text = key->text();
            // Letters and digits choose a key tip and are consumed; other keys close the tips and
            // still do their normal work.
            if (!text.isEmpty() && text.at(0).isLetterOrNumber()) {
                onKeyTipKey(text);
                return true;
            }
            HideKeyTips();
            return false;
        }
        // Alt pressed and released alone toggles the key tips.
        if (key->key() == Qt::Key_Alt && m_bAltAlone) {
            m_bAltAlone = FALSE;
            if (m_nKeyTipLevel > 0)
                HideKeyTips();
            else
                ShowKeyTips();
            return m_bKeyTips;
        }
        return false;
    }
    // A press closes the tips but is not consumed, so the click still takes effect.
    if (type == QEvent::MouseButtonPress && m_nKeyTipLevel > 0)
        HideKeyTips();

    auto* widget = qobject_cast<QWidget*>(watched);
    // From here on only widgets inside the bar matter; isAncestorOf is false for the bar itself.
    if (!widget || !isAncestorOf(widget))
        return false;
    if (widget == m_pMainButton && type == QEvent::ToolTip) {
        // The event is consumed even with tooltips switched off, so Qt's own tip does not appear
        // instead. The tip window is made at first use and then reused.
        if (m_bToolTips) {
            if (!m_pToolTip)
                m_pToolTip = CBCGPTooltipManager::GetInstance()->CreateToolTip(packids::BCGP_TOOLTIP_TYPE_RIBBON, this);
            m_pToolTip->ShowTip(widget->property("qvToolTip").toString(),
                                m_bToolTipDescr ? widget->property("qvDescription").toString() : QString(),
                                static_cast<QHelpEvent*>(event)->globalPos());
        }
        return true;
    }
    CBCGPRibbonBaseElement* element = CBCGPRibbonBaseElement::FromWidget(widget);
    switch (type) {
    case QEvent::ToolTip:
        if (element) {
            ShowToolTipFor(element, static_cast<QHelpEvent*>(event)->globalPos());
            return true;
        }
        break;
    // These only put the tip away; the event goes on to the widget.
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::Hide:
        if (m_pToolTip)
            m_pToolTip->Hide();
        break;
    case QEvent::ContextMenu:
        // CategoryTab has no Q_OBJECT macro, so it is recognised with dynamic_cast and not
        // qobject_cast. Right-clicks on other parts of the bar are left to Qt.
        if (element || dynamic_cast<CategoryTab*>(widget)) {
            showElementContextMenu(element, static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        break;
    case QEvent::MouseButtonDblClick:
        // A double-click on a tab switches between the minimised and the full ribbon.
        if (dynamic_cast<CategoryTab*>(widget)) {
            ToggleMimimizeMode();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

void CBCGPRibbonBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    RecalcLayout();
}

void CBCGPRibbonBar::RecalcLayout()
{
    // Only the active category is laid out on a resize; the others get the current width from
    // showCategoryPage when they are activated.
    if (m_pActive)
        m_pActive->RecalcLayout(width());
}
