/*
 * Runs the editor's main window: it builds the ribbon, the panes and the status bar, holds the
 * documents' child windows and sends commands and messages on to the active one. OnCreate puts
 * everything together, and from then on each window activation rebinds the title, the layer list,
 * the property bars and the zoom display to the new view. Most handlers look up the active child
 * afresh and do nothing if there is none or if it is of another kind. The tab options in m_tabs
 * are read in the constructor, applied by ApplyMDITabs and written back in OnDestroy.
 */
#include "editor/CPainterMainFrame.h"

#include "controls/CCaptureOwnerDrawMenuItem.h"
#include "controls/ToolKinds.h"
#include "editor/CLayerListCtrl.h"
#include "editor/CCategoryManagerBar.h"
#include "editor/CLayerPropertiesViewBar.h"
#include "editor/bars/CategoryFolders.h"
#include "editor/CPainterCommands.h"
#include "editor/CPainterView.h"
#include "editor/CTaskPanePainter.h"
#include "editor/Ids.h"
#include "capturewindows/CDlgOption.h"
#include "editor/EditorServices.h"
#include "editor/PainterRibbon.h"
#include "platform/base/Ask.h"
#include "platform/framework/CRecentFileList.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/FileDropFilter.h"
#include "platform/pack/CBCGPRibbonBar.h"
#include "platform/pack/CBCGPStatusBar.h"
#include "platform/pack/PackIds.h"
#include "platform/registry/AppProfile.h"
#include "platform/registry/OptionFields.h"
#include "resources/StringTable.h"

#include <QAction>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>

#include <utility>

using namespace editor_ids;

IMPLEMENT_QV_DYNCREATE(CPainterMainFrame, 0)

namespace {

// The tab options live in the first section; the second is only read here, for the ribbon's tip
// switches.
constexpr const char* kPainterSection = "Painter Settings";
constexpr const char* kAppSection = "Settings";
constexpr QRect kPaneRect(0, 0, 250, 400);
constexpr DWORD kPaneStyle = 0x56001408;
constexpr QRect kLayerBarRect(0, 0, 250, 200);
constexpr QRect kCategoryBarRect(0, 0, 200, 200);
constexpr DWORD kCategoryBarStyle = 0x56004140;
constexpr DWORD kLayerBarStyle = 0x56004100;
// The Layer Manager's first height beside the pane above it.
constexpr int kLayerBarShare = 300;
constexpr int kZoomSliderWidth = 100;

} // namespace

// An unknown tool, or one without a caption, gives an empty string. Where the caption shares the
// command's string, only the part after the line break is used: "Draws a line\nLine" gives "Line".
// Without a break indexOf returns -1, so mid starts at 0 and the whole text is kept.
QString ToolOptionsCaption(int nToolKind)
{
    const ToolKindRow* row = FindToolKind(nToolKind);
    if (!row || !row->optionsCaption)
        return {};
    const QString text = LoadStringText(row->optionsCaption);
    return row->optionsCaption == row->command ? text.mid(text.indexOf('\n') + 1) : text;
}

// --- tab options --------------------------------------------------------------------------------

namespace {

// The tab options' stored values; a value not stored reads as the member's default.
const OptionFields<MDITabOptions>& TabOptionFields()
{
    using optionfields::Field;
    using T = MDITabOptions;
    // Built once, on the first call. Reading and writing both go through this table, so an option
    // added here is loaded and stored alike.
    static const OptionFields<T> fields{
        Field(kShowMDITabs, &T::tabMode),
        Field(kMaximizeMDIChild, &T::maximizeChild),
        Field(kTabsOnTop, &T::tabsOnTop),
        Field(kActiveTabCloseButton, &T::activeTabCloseButton),
        Field(kTabsStyle, &T::tabsStyle),
        Field(kTabsAutoColor, &T::tabsAutoColor),
        Field(kMDITabsIcons, &T::tabIcons),
        Field(kMDITabsDocMenu, &T::docMenu),
        Field(kDragMDITabs, &T::dragTabs),
        Field(kMDITabsContextMenu, &T::tabContextMenu),
        Field(kMDITabsBorderSize, &T::borderSize),
        Field(kDisableMDIChildRedraw, &T::disableChildRedraw),
        Field(kFlatFrame, &T::flatFrame),
        Field(kCustomTooltips, &T::customTooltips),
    };
    return fields;
}

} // namespace

// Starts from a fresh object, so reading a second time cannot leave values behind from the first.
void MDITabOptions::Read()
{
    *this = MDITabOptions();
    TabOptionFields().ReadSection(kPainterSection, *this);
}

void MDITabOptions::Write() const
{
    TabOptionFields().WriteSection(kPainterSection, *this);
}

// --- main frame -----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPainterMainFrame, CBCGPMDIFrameWnd)
    ON_COMMAND(ID_VIEW_EDITING_PANE, OnViewEditingPane)
    ON_UPDATE_COMMAND_UI(ID_VIEW_EDITING_PANE, OnUpdateViewEditingPane)
    ON_COMMAND(ID_VIEW_IMAGE_PROCESSING_PANE, OnViewImageProcessingPane)
    ON_UPDATE_COMMAND_UI(ID_VIEW_IMAGE_PROCESSING_PANE, OnUpdateViewImageProcessingPane)
    ON_COMMAND(ID_VIEW_CATEGORY_MANAGER, OnViewCategoryManager)
    ON_UPDATE_COMMAND_UI(ID_VIEW_CATEGORY_MANAGER, OnUpdateViewCategoryManager)
    ON_COMMAND(ID_VIEW_LAYER_MANAGER, OnViewLayerManager)
    ON_UPDATE_COMMAND_UI(ID_VIEW_LAYER_MANAGER, OnUpdateViewLayerManager)
    ON_COMMAND(ID_VIEW_STATUS_BAR, OnViewStatusBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateViewStatusBar)
    ON_COMMAND(ID_MDI_TABS_GROUP, OnMDITabsGroup)
    ON_UPDATE_COMMAND_UI(ID_MDI_TABS_GROUP, OnUpdateMDITabsGroup)
    ON_COMMAND(ID_MDI_MAXIMIZE_CHILD, OnMDIMaximizeChild)
    ON_UPDATE_COMMAND_UI(ID_MDI_MAXIMIZE_CHILD, OnUpdateMDIMaximizeChild)
    ON_COMMAND(ID_MDI_TABS_AUTO_COLOR, OnMDITabsAutoColor)
    ON_UPDATE_COMMAND_UI(ID_MDI_TABS_AUTO_COLOR, OnUpdateMDITabsAutoColor)
    ON_COMMAND(ID_PAINTER_OPTIONS, OnPainterOptions)
    ON_COMMAND(ID_APP_OPTIONS, OnPainterOptions)
    ON_UPDATE_COMMAND_UI(ID_PAINTER_OPTIONS, OnUpdatePainterOptions)
    ON_UPDATE_COMMAND_UI(ID_APP_OPTIONS, OnUpdatePainterOptions)
    ON_COMMAND(ID_WINDOW_CASCADE, OnWindowCascade)
    ON_COMMAND(ID_WINDOW_ARRANGE, OnWindowArrange)
    ON_COMMAND(ID_FILE_OPEN_IMAGE, OnFileOpenImage)
    ON_COMMAND(ID_OPEN_MULTI_LAYER, OnOpenMultiLayerFile)
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
    ON_COMMAND_EX_RANGE(ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST, OnOpenRecentFile)
    ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FIRST, OnUpdateRecentFile)
    ON_MESSAGE(WM_INSERT_FILE, OnForwardToView)
    ON_MESSAGE(WM_CATEGORY_FILE_CHOSEN, OnForwardBrowseItem)
    ON_MESSAGE(editor_ids::WM_PROPERTY_BAR_SHOWN, OnPropertyBarShown)
    ON_MESSAGE(WM_BRING_TO_TOP, OnBringToTop)
    ON_REGISTERED_MESSAGE(BCGM_ON_HIGHLIGHT_RIBBON_LIST_ITEM, OnHighlightRibbonListItem)
    ON_REGISTERED_MESSAGE(BCGM_RESETTOOLBAR, OnReturnZero)
    ON_REGISTERED_MESSAGE(BCGM_CUSTOMIZEHELP, OnReturnZero)
END_MESSAGE_MAP()

CPainterMainFrame::CPainterMainFrame() : CMainFrameBase(frame_ids::SECTION_PAINTER)
{
    m_strTitle = "Quorvex Painter";
    // Read this early because OnCreate already applies them to the window area.
    m_tabs.Read();
}

// Views can outlive this object, so none may be left holding a pointer to it as their host.
CPainterMainFrame::~CPainterMainFrame()
{
    DetachViews();
}

// Clears the host only in views that point at this frame; a view attached to another host is left
// alone.
void CPainterMainFrame::DetachViews()
{
    for (CMDIChildWnd* child : GetChildFrames())
        for (CView* view : child->GetViews())
            if (auto* painter = dynamic_cast<CPainterView*>(view); painter && painter->GetHost() == this)
                painter->SetHost(nullptr);
}

// Returns -1 as soon as a part cannot be created. The order matters: the panes must exist before
// they are docked, and the tab options are applied once the window area has its connections.
int CPainterMainFrame::OnCreate(CCreateContext* pContext)
{
    if (CMainFrameBase::OnCreate(pContext) == -1)
        return -1;
    QMainWindow* window = GetMainWindow();
    CBCGPRibbonBar* ribbon = m_Impl.CreateRibbonBar(PainterRibbonTable());
    if (!ribbon)
        return -1;
    // A switch that was never stored counts as on.
    ribbon->EnableToolTips(appprofile::GetProfileInt(kAppSection, "ShowToolTips", 1),
                           appprofile::GetProfileInt(kAppSection, "bShowToolTipDescr", 1));
    ribbon->EnableKeyTips(appprofile::GetProfileInt(kAppSection, "ShowKeyTips", 1));
    // The docking code below uses all of these without a null check, so any failure has to end
    // creation here.
    if (!CreateTaskPanes() || !CreateCategoryBar() || !CreateLayerBar() || !CreateStatusBar())
        return -1;
    m_Impl.LoadAccelTable(IDR_PAINTER_ACCEL);

    m_pEditingPane->EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    m_pProcessingPane->EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    // The tools dock on the left and image processing on the right, which is also the side the two
    // bars below join.
    m_pEditingPane->DockToFrame(window, CBRS_ALIGN_LEFT);
    m_pProcessingPane->DockToFrame(window, CBRS_ALIGN_RIGHT);
    m_Impl.AddPane(m_pEditingPane.get());
    m_Impl.AddPane(m_pProcessingPane.get());
    // The Layer Manager goes under "Image Processing"; a saved layout puts it back where the
    // user left it.
    m_pLayerBar->EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    m_pLayerBar->DockToFrame(window, CBRS_ALIGN_RIGHT);
    // Docking alone only picks the side; the split puts the bar directly below the processing
    // pane, which must already be in the window by then.
    window->splitDockWidget(m_pProcessingPane->GetDockWidget(), m_pLayerBar->GetDockWidget(),
                            Qt::Vertical);
    // The heights work as proportions when they do not add up to the space there is: 400 to 300
    // gives the upper pane four sevenths.
    window->resizeDocks({m_pProcessingPane->GetDockWidget(), m_pLayerBar->GetDockWidget()},
                        {kPaneRect.height(), kLayerBarShare}, Qt::Vertical);
    window->resizeDocks({m_pProcessingPane->GetDockWidget()}, {kPaneRect.width()}, Qt::Horizontal);
    m_Impl.AddPane(m_pLayerBar.get());
    // The Category Manager under the Layer Manager.
    m_pCategoryBar->EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    m_pCategoryBar->DockToFrame(window, CBRS_ALIGN_RIGHT);
    // Splits the Layer Manager's space, so it has to follow that bar's own placement. From top to
    // bottom the right side then holds image processing, layers and categories.
    window->splitDockWidget(m_pLayerBar->GetDockWidget(), m_pCategoryBar->GetDockWidget(),
                            Qt::Vertical);
    m_Impl.AddPane(m_pCategoryBar.get());

    // Files dropped on the frame open as documents; the filter also ends the frame's
    // connections when the frame goes.
    window->setAcceptDrops(true);
    m_pDropFilter = std::make_unique<FileDropFilter>(
        [this](const QStringList& paths) { OpenDroppedFiles(paths); });
    window->installEventFilter(m_pDropFilter.get());
    if (QMdiArea* area = GetMdiArea()) {
        area->setObjectName(QStringLiteral("PainterMdiArea"));
        // The filter is the context object of this connection, so deleting it disconnects the
        // lambda. The signal's window argument is ignored because it can be null when activation
        // leaves the area; the lookups below use the last active child instead.
        QObject::connect(area, &QMdiArea::subWindowActivated, m_pDropFilter.get(),
                         [this](QMdiSubWindow*) {
                             OnUpdateFrameTitle(TRUE);
                             BindLayerList();
                             // A child window without a painter view leaves the property bars and
                             // the zoom display as they were.
                             if (CPainterView* view = GetActivePainterView()) {
                                 view->TakePropertyBars();
                                 view->ShowZoomInFrame();
                             }
                         });
    }
    // FALSE leaves the child windows' own state alone; only the area's view mode and tab settings
    // are applied.
    ApplyMDITabs(FALSE);
    ribbon->RecalcLayout();
    return 0;
}

QWidget* CPainterMainFrame::CreateFrameWidget(CWnd* pParentWnd)
{
    QWidget* widget = CBCGPMDIFrameWnd::CreateFrameWidget(pParentWnd);
    // Room for the ribbon, both panes and an image; a stored placement replaces it.
    if (widget)
        widget->resize(1280, 800);
    return widget;
}

bool CPainterMainFrame::CreateTaskPanes()
{
    m_pEditingPane = std::make_unique<CTaskPanePainter>(CTaskPanePainter::EditingTools);
    if (!m_pEditingPane->Create(LoadStringText(IDS_EDITING_TOOLS), this, kPaneRect, TRUE,
                                ID_PANE_EDITING_TOOLS, kPaneStyle | CBRS_LEFT))
        return false;
    // The palette's drop-downs pick the tool in the active image's view.
    m_pEditingPane->SetToolChooser([this](int kind) {
        // The view is looked up at the moment of the click, not captured, so the tool goes to
        // whichever image is active by then.
        if (CPainterView* view = GetActivePainterView())
            view->SelectTool(kind);
    });
    m_pProcessingPane = std::make_unique<CTaskPanePainter>(CTaskPanePainter::ImageProcessing);
    return m_pProcessingPane->Create(LoadStringText(IDS_IMAGE_PROCESSING), this, kPaneRect, TRUE,
                                     ID_PANE_IMAGE_PROCESSING, kPaneStyle | CBRS_RIGHT);
}

bool CPainterMainFrame::CreateLayerBar()
{
    m_pLayerBar = std::make_unique<CLayerPropertiesViewBar>();
    return m_pLayerBar->Create(QStringLiteral("Layer Manager"), this, kLayerBarRect, TRUE,
                               ID_LAYER_MANAGER_BAR, kLayerBarStyle | CBRS_RIGHT);
}

bool CPainterMainFrame::CreateCategoryBar()
{
    m_pCategoryBar = std::make_unique<CCategoryManagerBar>();
    // Its family buttons pick the tool in the active image's view themselves.
    m_pCategoryBar->SetCommandSender([this](UINT command) {
        // Sent as an ordinary command message, so the view handles it like one from a menu.
        // Without an active image the click has no effect.
        if (CPainterView* view = GetActivePainterView())
            view->SendMessage(WM_COMMAND, command, 0);
    });
    return m_pCategoryBar->Create(QStringLiteral("Category Manager"), this, kCategoryBarRect, TRUE,
                                  ID_CATEGORY_MANAGER_BAR, kCategoryBarStyle | CBRS_RIGHT);
}

void CPainterMainFrame::ShowEffectCategories()
{
    // Does nothing until the bar has been created; the two methods below behave the same way.
    if (m_pCategoryBar)
        m_pCategoryBar->SetFolder(QString::fromLatin1(kEffectMask), IDS_CATEGORY_EFFECT);
}

void CPainterMainFrame::ShowCaptureFolder()
{
    if (m_pCategoryBar)
        m_pCategoryBar->SetFolder(ImageFileMask(), IDS_CATEGORY_CAPTURE);
}

void CPainterMainFrame::ShowCategoriesOfTool(int nToolKind)
{
    if (m_pCategoryBar)
        m_pCategoryBar->SetKind(nToolKind);
}

CWnd* CPainterMainFrame::GetPropertyBarHost() const
{
    // The "Editing Tools" pane holds the bars of every view.
    return m_pEditingPane ? m_pEditingPane->GetOptionBar() : nullptr;
}

// The zoom text and the slider are shared by all views, so only the active one may set them.
// Otherwise a background view changing its zoom would overwrite the figures of the image in front.
void CPainterMainFrame::ShowZoom(const CPainterView& view, const QString& text, int nSliderStep)
{
    if (GetActivePainterView() != &view)
        return;
    SetZoomText(text);
    if (CBCGPRibbonSlider* slider = GetZoomSlider())
        slider->SetPos(nSliderStep);
}

CLayerListCtrl* CPainterMainFrame::GetLayerList() const
{
    return m_pLayerBar ? m_pLayerBar->GetLayerList() : nullptr;
}

void CPainterMainFrame::BindLayerList()
{
    // The list shows the active image; it stays with its document while activation passes
    // through other windows, and the last view going unbinds it.
    if (CLayerListCtrl* list = GetLayerList())
        if (CPainterDoc* doc = GetActivePainterDoc())
            list->SetDocument(doc);
}

bool CPainterMainFrame::CreateStatusBar()
{
    QMainWindow* window = GetMainWindow();
    // Held by a plain pointer: the main window is the bar's Qt parent, and a parent deletes its
    // children.
    m_pStatusBar = new CBCGPRibbonStatusBar(window);
    if (!m_pStatusBar->Create(this, ID_VIEW_STATUS_BAR))
        return false;
    // The maker's two links are left out: there is no site of ours to point them at.
    auto pane = std::make_unique<CBCGPRibbonStatusBarPane>(ID_ZOOM_PANE, QStringLiteral("100%"));
    m_pStatusBar->AddExtendedElement(std::move(pane), QStringLiteral("Zoom"));
    if (auto* label = qobject_cast<QLabel*>(m_pStatusBar->FindByID(ID_ZOOM_PANE)->GetWidget())) {
        // Wide enough for "1000%" in the current font plus 8 pixels, so the pane does not change
        // its width between "50%" and the larger values.
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("1000%")) + 8);
        label->setAlignment(Qt::AlignCenter);
    }
    auto slider = std::make_unique<CBCGPRibbonSlider>(ID_ZOOM_SLIDER, kZoomSliderWidth);
    slider->SetZoomButtons(TRUE);
    // One position per zoom step; it starts at 1:1.
    slider->SetRange(0, CPainterView::ZoomStepCount() - 1);
    slider->SetPos(CPainterView::NearestZoomStepIndex(1));
    // The bar takes the element over and the local pointer is empty afterwards, which is why the
    // widgets are fetched through FindByID below.
    m_pStatusBar->AddExtendedElement(std::move(slider), QStringLiteral("Zoom Slider"));
    // The zoom pane and the slider keep their own widths at the right end, with the slider's
    // buttons beside its track, however wide the window is.
    for (const UINT id : {ID_ZOOM_PANE, ID_ZOOM_SLIDER})
        if (QWidget* w = m_pStatusBar->FindByID(id)->GetWidget())
            w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return true;
}

// The drop filter goes before the base class takes the window apart. With it goes the activation
// connection, so child windows closing during the teardown no longer trigger updates of the title,
// the layer list or the views.
void CPainterMainFrame::OnDestroy()
{
    m_tabs.Write();
    m_pDropFilter.reset();
    CMainFrameBase::OnDestroy();
}

// Asks each document once, even if several child windows show it. The first refusal keeps the
// frame open, but documents answered for before it may already have been saved.
BOOL CPainterMainFrame::CanCloseMainFrame()
{
    QList<CDocument*> asked;
    for (CMDIChildWnd* child : GetChildFrames()) {
        CDocument* doc = child->GetActiveDocument();
        if (!doc || asked.contains(doc))
            continue;
        asked.append(doc);
        if (!doc->SaveModified())
            return FALSE;
    }
    return TRUE;
}

void CPainterMainFrame::OnActivate(BOOL bActive)
{
    // Deactivation is not reported, so the host keeps this frame as the active one until another
    // frame registers.
    if (bActive)
        if (CMainFrameHost* host = MainFrameHost())
            host->SetActiveFrame(this);
}

// With a titled document the window reads like "photo.png - Quorvex Painter"; without one, or when
// bAddToTitle is off, it shows the program title alone.
void CPainterMainFrame::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CDocument* doc = GetActiveDocument();
    if (bAddToTitle && doc && !doc->GetTitle().isEmpty())
        SetWindowText(doc->GetCaption() + " - " + m_strTitle);
    else
        SetWindowText(m_strTitle);
}

// Returns the last active child rather than the one with the focus, so a click in a pane still
// reaches the image worked on before. The other lookups of the active view and document build on
// this.
CMDIChildWnd* CPainterMainFrame::GetActiveChild() const
{
    return GetLastActiveChild();
}

CDocument* CPainterMainFrame::GetActiveDocument()
{
    CMDIChildWnd* child = GetActiveChild();
    return child ? child->GetActiveDocument() : nullptr;
}

BOOL CPainterMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra)
{
    // The active child, and through it the view and document, gets the command first; the frame's
    // own handlers see only what is left over. OnFileClose depends on this order.
    if (CMDIChildWnd* child = GetActiveChild(); child && child->OnCmdMsg(nID, nCode, pExtra))
        return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra);
}

BOOL CPainterMainFrame::OnShowPopupMenu(QMenu* pMenuPopup)
{
    // If the base class turns the menu down, its items are not touched.
    if (!CMainFrameBase<CBCGPMDIFrameWnd>::OnShowPopupMenu(pMenuPopup))
        return FALSE;
    constexpr UINT kFirstPictureCommand = 33365;
    constexpr UINT kLastPictureCommand = 33382;
    ReplacePictureMenuItems(pMenuPopup, kFirstPictureCommand, kLastPictureCommand);
    return TRUE;
}

void CPainterMainFrame::OnUpdatePainterOptions(CCmdUI* pCmdUI)
{
    // OnPainterOptions needs the same three things and tests them again, so it does not depend on
    // this update having run.
    pCmdUI->Enable(GetEditorServices().optionsSheet && GetActivePainterView() && GetActivePainterDoc());
}

void CPainterMainFrame::OnPainterOptions()
{
    const auto& sheet = GetEditorServices().optionsSheet;
    CPainterView* view = GetActivePainterView();
    CPainterDoc* doc = GetActivePainterDoc();
    if (!sheet || !view || !doc)
        return;
    // The sheet edits this copy, so cancelling leaves the views and the document unchanged.
    PainterOptions options{view->GetBackgroundSetting(), doc->GetLargeImageColor(),
                           doc->GetUndoLevelPreference()};
    if (!sheet(options, this))
        return;
    // Every view takes the colour, so no view closing later writes its old one back.
    for (CMDIChildWnd* child : GetChildFrames())
        if (auto* other = dynamic_cast<CPainterView*>(child->GetActiveView()))
            other->SetBackgroundSetting(options.background);
    // Unlike the background, the undo level and the large image colour go to the active document
    // only.
    doc->StorePainterOptions(int(options.undoLevel), options.largeImage);
}

// Null when no child is open and also when the active child shows another kind of view, so callers
// need a single check.
CPainterView* CPainterMainFrame::GetActivePainterView() const
{
    CMDIChildWnd* child = GetActiveChild();
    return child ? dynamic_cast<CPainterView*>(child->GetActiveView()) : nullptr;
}

CPainterDoc* CPainterMainFrame::GetActivePainterDoc() const
{
    CMDIChildWnd* child = GetActiveChild();
    return child ? dynamic_cast<CPainterDoc*>(child->GetActiveDocument()) : nullptr;
}

// A button set to automatic reports COLORREF(-1) and is answered with its automatic colour. A
// missing ribbon or button also gives COLORREF(-1), so callers have to be ready for that value.
COLORREF CPainterMainFrame::GetRibbonColor(UINT nID) const
{
    CBCGPRibbonBar* ribbon = m_Impl.GetRibbonBar();
    auto* button = ribbon ? dynamic_cast<CBCGPRibbonColorButton*>(ribbon->FindByID(nID)) : nullptr;
    if (!button)
        return COLORREF(-1);
    return button->GetColor() == COLORREF(-1) ? button->GetAutomaticColor() : button->GetColor();
}

CBCGPRibbonSlider* CPainterMainFrame::GetZoomSlider() const
{
    return m_pStatusBar ? dynamic_cast<CBCGPRibbonSlider*>(m_pStatusBar->FindByID(ID_ZOOM_SLIDER))
                        : nullptr;
}

// The text is kept in the pane's action, and GetZoomText reads it back from there. Without a
// status bar the call does nothing and the getter returns an empty string.
void CPainterMainFrame::SetZoomText(const QString& text)
{
    if (CBCGPRibbonBaseElement* pane = m_pStatusBar ? m_pStatusBar->FindByID(ID_ZOOM_PANE) : nullptr)
        pane->GetAction()->setText(text);
}

QString CPainterMainFrame::GetZoomText() const
{
    CBCGPRibbonBaseElement* pane = m_pStatusBar ? m_pStatusBar->FindByID(ID_ZOOM_PANE) : nullptr;
    return pane ? pane->GetAction()->text() : QString();
}

// --- tabs -----------------------------------------------------------------------------------------

void CPainterMainFrame::ApplyMDITabs(BOOL bRecreate)
{
    QMdiArea* area = GetMdiArea();
    if (!area)
        return;
    // Remembered before the mode changes, because switching and cascading can bring another window
    // to the front.
    QMdiSubWindow* active = area->activeSubWindow();
    // Mode 0 shows separate windows, 1 shows tabs, and 2 stands for tab groups, which are tabs
    // that can always be moved.
    if (m_tabs.tabMode == 0) {
        area->setViewMode(QMdiArea::SubWindowView);
        area->cascadeSubWindows();
        if (active)
            area->setActiveSubWindow(active);
    } else {
        // Tabbed groups have no counterpart here: they are the tabs, movable.
        area->setViewMode(QMdiArea::TabbedView);
        area->setTabPosition(m_tabs.tabsOnTop ? QTabWidget::North : QTabWidget::South);
        // Mode 2 shows the close buttons when activeTabCloseButton is off; in mode 1 they follow
        // maximizeChild. The drag option below likewise matters only outside mode 2.
        area->setTabsClosable(m_tabs.tabMode == 2 ? !m_tabs.activeTabCloseButton
                                                  : m_tabs.maximizeChild != 0);
        area->setTabsMovable(m_tabs.tabMode == 2 || m_tabs.dragTabs != 0);
        area->setDocumentMode(m_tabs.flatFrame != 0);
    }
    // Looked up after the view mode is set, since the tab bar belongs to the tabbed view. With
    // separate windows there may be none, and the colour flag is then skipped.
    if (auto* bar = area->findChild<QTabBar*>())
        bar->setProperty("qvAutoColor", m_tabs.tabsAutoColor != 0);
    // The commands that change grouping or maximizing ask for this. Creation and the colour switch
    // do not, so they leave the size of open windows alone.
    if (bRecreate) {
        // Mode 0 never maximizes, whatever the stored option says.
        const bool maximized = m_tabs.tabMode != 0 && m_tabs.maximizeChild;
        for (QMdiSubWindow* sub : area->subWindowList()) {
            if (maximized)
                sub->showMaximized();
            else
                sub->showNormal();
        }
    }
    // Brings the tool pane to the front in case it shares its place with other docks as a tab.
    if (m_pEditingPane && m_pEditingPane->GetDockWidget())
        m_pEditingPane->GetDockWidget()->raise();
    if (QMainWindow* window = GetMainWindow())
        window->update();
}

// Switches between groups and plain tabs. Separate windows also go to groups first, and this
// command does not lead back to mode 0: 0 becomes 2, 2 becomes 1, 1 becomes 2.
void CPainterMainFrame::OnMDITabsGroup()
{
    m_tabs.tabMode = m_tabs.tabMode == 2 ? 1 : 2;
    ApplyMDITabs(TRUE);
}

void CPainterMainFrame::OnUpdateMDITabsGroup(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_tabs.tabMode == 2);
}

// The new state is applied to every open child at once, but only the tabbed modes show it as
// maximized.
void CPainterMainFrame::OnMDIMaximizeChild()
{
    m_tabs.maximizeChild = !m_tabs.maximizeChild;
    ApplyMDITabs(TRUE);
}

void CPainterMainFrame::OnUpdateMDIMaximizeChild(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_tabs.maximizeChild != 0);
}

// Only a property on the tab bar changes, so the child windows need no new state.
void CPainterMainFrame::OnMDITabsAutoColor()
{
    m_tabs.tabsAutoColor = !m_tabs.tabsAutoColor;
    ApplyMDITabs(FALSE);
}

void CPainterMainFrame::OnUpdateMDITabsAutoColor(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_tabs.tabsAutoColor != 0);
}

void CPainterMainFrame::OnWindowCascade()
{
    if (QMdiArea* area = GetMdiArea())
        area->cascadeSubWindows();
}

void CPainterMainFrame::OnWindowArrange()
{
    if (QMdiArea* area = GetMdiArea())
        area->tileSubWindows();
}

// --- panes ----------------------------------------------------------------------------------------

void CPainterMainFrame::togglePane(CTaskPanePainter* pane)
{
    // isHidden tells whether the dock itself was switched off. A dock in a minimized window is not
    // visible but not hidden either, so the toggle still goes the right way.
    if (pane && pane->GetDockWidget())
        pane->ShowControlBar(pane->GetDockWidget()->isHidden());
}

void CPainterMainFrame::updatePaneCheck(CTaskPanePainter* pane, CCmdUI* pCmdUI)
{
    // Uses the same test as togglePane, so the check mark and the next click agree. A pane that
    // does not exist shows as unchecked.
    pCmdUI->SetCheck(pane && pane->GetDockWidget() && !pane->GetDockWidget()->isHidden());
}

void CPainterMainFrame::OnViewEditingPane()
{
    togglePane(m_pEditingPane.get());
}

void CPainterMainFrame::OnUpdateViewEditingPane(CCmdUI* pCmdUI)
{
    updatePaneCheck(m_pEditingPane.get(), pCmdUI);
}

void CPainterMainFrame::OnViewImageProcessingPane()
{
    togglePane(m_pProcessingPane.get());
}

void CPainterMainFrame::OnUpdateViewImageProcessingPane(CCmdUI* pCmdUI)
{
    updatePaneCheck(m_pProcessingPane.get(), pCmdUI);
}

// Same rule as togglePane, written out because that helper takes only task panes; the Layer
// Manager command below does likewise.
void CPainterMainFrame::OnViewCategoryManager()
{
    if (m_pCategoryBar && m_pCategoryBar->GetDockWidget())
        m_pCategoryBar->ShowControlBar(m_pCategoryBar->GetDockWidget()->isHidden());
}

void CPainterMainFrame::OnUpdateViewCategoryManager(CCmdUI* pCmdUI)
{
    QDockWidget* dock = m_pCategoryBar ? m_pCategoryBar->GetDockWidget() : nullptr;
    pCmdUI->SetCheck(dock && !dock->isHidden());
}

void CPainterMainFrame::OnViewLayerManager()
{
    if (m_pLayerBar && m_pLayerBar->GetDockWidget())
        m_pLayerBar->ShowControlBar(m_pLayerBar->GetDockWidget()->isHidden());
}

void CPainterMainFrame::OnUpdateViewLayerManager(CCmdUI* pCmdUI)
{
    QDockWidget* dock = m_pLayerBar ? m_pLayerBar->GetDockWidget() : nullptr;
    pCmdUI->SetCheck(dock && !dock->isHidden());
}

void CPainterMainFrame::OnViewStatusBar()
{
    // The status bar has no dock widget around it, so it is shown and hidden directly.
    if (m_pStatusBar)
        m_pStatusBar->setVisible(m_pStatusBar->isHidden());
}

void CPainterMainFrame::OnUpdateViewStatusBar(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_pStatusBar && !m_pStatusBar->isHidden());
}

// --- files ----------------------------------------------------------------------------------------

void CPainterMainFrame::OpenDroppedFiles(const QStringList& paths)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    // Results are not looked at, so one file that does not open does not stop the rest. The two
    // open commands below use this path as well as dropped files.
    for (const QString& path : paths)
        app->OpenDocumentFile(path);
}

void CPainterMainFrame::OnFileOpenImage()
{
    PromptRequest request;
    request.kind = PromptRequest::ImageFile;
    request.imageOpen = true;
    request.flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    const PromptAnswer answer = Ask(request);
    // Cancelling or an empty answer opens nothing; several chosen files each open as a document.
    if (answer.result == IDOK && !answer.paths.isEmpty())
        OpenDroppedFiles(answer.paths);
}

void CPainterMainFrame::OnOpenMultiLayerFile()
{
    PromptRequest request;
    request.kind = PromptRequest::OpenFile;
    request.flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    // Apart from the dialog's kind and filter this works like OnFileOpenImage, and the files take
    // the same route.
    request.filter = LoadStringText(IDS_MULTI_LAYER_FILTER);
    request.defaultExt = "qvi";
    const PromptAnswer answer = Ask(request);
    if (answer.result == IDOK && !answer.paths.isEmpty())
        OpenDroppedFiles(answer.paths);
}

void CPainterMainFrame::OnFileClose()
{
    // Reached only when no document took the command: the editor window itself closes.
    SendMessage(WM_CLOSE);
}

// Returns TRUE even for an empty or missing entry, so the command counts as handled and is not
// passed on.
BOOL CPainterMainFrame::OnOpenRecentFile(UINT nID)
{
    if (CMainFrameHost* host = MainFrameHost())
        host->SelectSettingsSection(frame_ids::SECTION_PAINTER);
    CWinApp* app = AfxGetApp();
    CRecentFileList* list = app ? app->m_pRecentFileList : nullptr;
    // The command's distance from the first one is the place in the list: ID_FILE_MRU_FIRST + 2
    // opens entry 2, the third.
    const int index = int(nID - ID_FILE_MRU_FIRST);
    if (!list || index >= list->GetSize() || (*list)[index].isEmpty())
        return TRUE;
    // Copied so that the path does not depend on the list entry while the file is being opened.
    const QString path = (*list)[index];
    // A file that is gone, or no longer opens, leaves the list.
    if (!QFileInfo::exists(path) || !app->OpenDocumentFile(path))
        list->Remove(index);
    return TRUE;
}

void CPainterMainFrame::OnUpdateRecentFile(CCmdUI* pCmdUI)
{
    CWinApp* app = AfxGetApp();
    CRecentFileList* list = app ? app->m_pRecentFileList : nullptr;
    // Only the first command has this handler. The size is checked before entry 0 is read, and an
    // empty first entry means there is nothing to reopen.
    pCmdUI->Enable(list && list->GetSize() > 0 && !(*list)[0].isEmpty());
}

// --- messages -------------------------------------------------------------------------------------

LRESULT CPainterMainFrame::OnForwardToView(WPARAM wParam, LPARAM lParam)
{
    // wParam carries a pointer to the caller's QString. It is used only while the message is being
    // handled and must not be kept or deleted.
    CMDIChildWnd* child = GetActiveChild();
    // An effect entry runs its chain; one that does not import goes to the view as any file.
    const auto* path = reinterpret_cast<const QString*>(wParam);
    // The null checks come before the path is read. "Blur.QVE" counts as an effect too, and 1
    // tells the sender that the effect ran; if it did not, the message falls through to the view.
    if (auto* painter = dynamic_cast<CPainterChildFrame*>(child);
        painter && path && QFileInfo(*path).suffix().compare("qve", Qt::CaseInsensitive) == 0 &&
        painter->GetCommands().RunEffectFile(*path))
        return 1;
    CView* view = child ? child->GetActiveView() : nullptr;
    return view ? view->SendMessage(WM_INSERT_FILE, wParam, lParam) : 0;
}

LRESULT CPainterMainFrame::OnForwardBrowseItem(WPARAM wParam, LPARAM lParam)
{
    CMDIChildWnd* child = GetActiveChild();
    CView* view = child ? child->GetActiveView() : nullptr;
    // Both parameters go on unchanged. Without an active view the answer is 0, the same as a
    // message nobody handled.
    return view ? view->SendMessage(WM_CATEGORY_FILE_CHOSEN, wParam, lParam) : 0;
}

// lParam is the tool kind, and its caption becomes the heading of the pane's second group. A
// negative group number means the pane has no such group, so there is nothing to rename.
LRESULT CPainterMainFrame::OnPropertyBarShown(WPARAM, LPARAM lParam)
{
    if (m_pEditingPane && m_pEditingPane->GetSecondGroup() >= 0)
        m_pEditingPane->SetGroupName(m_pEditingPane->GetSecondGroup(), ToolOptionsCaption(int(lParam)));
    return 0;
}

LRESULT CPainterMainFrame::OnBringToTop(WPARAM, LPARAM)
{
    BringWindowToTop();
    return 1;
}

// Moving over a list entry gives no preview; the message is answered here and nothing changes.
LRESULT CPainterMainFrame::OnHighlightRibbonListItem(WPARAM, LPARAM)
{
    return 0;
}

// Shared by the toolbar reset and customize help messages, which need an answer but no action.
LRESULT CPainterMainFrame::OnReturnZero(WPARAM, LPARAM)
{
    return 0;
}
