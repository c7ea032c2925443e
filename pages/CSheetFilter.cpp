/*
 * Edits a chain of effects for images, captions or video, with a live preview for images. Each
 * page is bound to an entry of the filter list's default filters, and the chain holds clones, so
 * page and chain never share an object. Adding clones the page's filter into the chain; selecting
 * an entry clones it back into the defaults and rebinds the page. A page change arrives as a
 * message in OnFilterChanged, which replaces the selected entry and refreshes the preview. The
 * pages of a kind have to be built before the filters are bound to them.
 */
#include "pages/CSheetFilter.h"

#include "controls/COutputBar.h"
#include "effects/Ids.h"
#include "filters/CFilter.h"
#include "filters/CFilters.h"
#include "filters/EffectDescriptors.h"
#include "imaging/FCObjImage.h"
#include "pages/CDlgAddEffectToCategory.h"
#include "pages/CPageFilter.h"
#include "pages/CPageFilterCaption.h"
#include "pages/CPageFilterImageAddText.h"
#include "pages/CPageFilterImageCommon.h"
#include "pages/CPageResult.h"
#include "pages/EffectOptionPages.h"
#include "pages/Ids.h"
#include "pages/VideoFilterPages.h"
#include "resources/Ids.h"
#include "platform/base/Ask.h"
#include "platform/base/QuorvexPaths.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CView.h"
#include "platform/framework/CWinApp.h"
#include "resources/StringTable.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QTabWidget>

#include <algorithm>

using namespace pages_ids;

namespace {

// The pages of their own; the other effects show their row of the effect table on the common
// page, or that they have no options.
CPropertyPage* OwnPage(EffectPage page, int effectId)
{
    // There is no default label, so a compiler that checks enum switches can point out a new page
    // kind. Common falls through to the null answer, which leaves the choice to the caller.
    switch (page) {
    case EffectPage::Common: break;
    case EffectPage::AddText: return new CPageFilterImageAddText;
    case EffectPage::FillPattern: return new CPageFilterImageFillPattern;
    case EffectPage::FillGrid: return new CPageFilterImageFillGrid;
    case EffectPage::MotionBlur: return new CPageFilterImageBlurMotion;
    case EffectPage::Perspective:
    // Both effects use the same page class, which tells them apart by the id.
    case EffectPage::Skew: return new CPageFilterPerspective(effectId);
    case EffectPage::AddShadow: return new CPageFilterImageAddShadow;
    case EffectPage::MagicFrame: return new CPageFilterImageMagicFrame;
    case EffectPage::Frame3D: return new CPageFilterImage3DFrame;
    case EffectPage::GradientFrame: return new CPageFilterImageGradientFrame;
    case EffectPage::EdgeEffect: return new CPageFilterEdgeEffect;
    case EffectPage::ImageSize: return new CPageFilterImgSize;
    }
    return nullptr;
}

// The preview bar's id and its first size.
constexpr UINT IDC_EFFECT_PREVIEW_BAR = 33320;
constexpr int kPreviewWidth = 300;
constexpr int kPreviewHeight = 400;

} // namespace

// Picks the page in three steps: an effect with a page of its own gets that one, one that is not
// shown on the common page gets the page without options, and the rest get the common page. An id
// missing from the table also gets the common page, so the answer is never null.
CPropertyPage* CreateEffectPage(int effectId)
{
    const EffectDescriptor* effect = FindEffect(effectId);
    if (!effect)
        return new CPageFilterImageCommon(effectId);
    if (CPropertyPage* own = OwnPage(effect->page, effectId))
        return own;
    if (!effect->OnCommonPage())
        return new CPageFilterNoOptionsImage(effectId);
    return new CPageFilterImageCommon(effectId);
}

BEGIN_MESSAGE_MAP(CSheetFilter, ChainSheet)
    ON_MESSAGE(WM_FILTER_PAGE_CHANGED, OnFilterChanged)
END_MESSAGE_MAP()

CSheetFilter::CSheetFilter(int look, CFilters* filters, CWnd* pParentWnd)
    : ChainSheet(IDS_EFFECT_SHEET, pParentWnd, look, filters ? filters->GetKind() : 0,
                 IDR_EFFECT_STRIP)
{
    // BindFilters walks the page list of the built kind, so the pages have to be there first.
    SetPageKind(filters ? filters->GetKind() : 0);
    BindFilters(filters);
}

CSheetFilter::~CSheetFilter()
{
    // The bar may be a pane of the frame rather than of this sheet, so it is taken down here and
    // does not outlive the sheet.
    if (previewBar && previewBar->GetSafeHwnd())
        previewBar->DestroyWindow();
    previewBar.reset();
}

int CSheetFilter::GetMode() const
{
    return m_pFilters ? m_pFilters->GetKind() : 0;
}

void CSheetFilter::BuildPages(int kind)
{
    // Pages are built once for a kind; a second call would append them again and shift the page
    // numbers.
    if (kind == builtKind)
        return;
    auto& pages = PageList(kind);
    switch (kind) {
    case 1:
    {
        // A page per effect in row order (the page of an effect is the place of its row).
        Category all{QStringLiteral("All"), {}};
        for (const EffectDescriptor& effect : EffectDescriptors()) {
            all.pages.append(EffectIndex(effect.id));
            pages.emplace_back(CreateEffectPage(effect.id));
        }
        // A category holds page numbers, not pages, so an effect listed under All and in a group
        // leads to the same page.
        imageCategories = {all};
        for (const EffectGroup& group : EffectGroups()) {
            Category category{QString::fromLatin1(group.name), {}};
            for (int id : group.ids)
                category.pages.append(EffectIndex(id));
            imageCategories.append(category);
        }
    }
        break;
    case 2:
        pages.emplace_back(new CPageFilterCaption);
        break;
    case 3:
        pages.emplace_back(new CPageVideoFilterCaption);
        pages.emplace_back(new CPageVideoFilterWatermark);
        break;
    default:
        break;
    }
}

// Turns a filter id into its page number within the current kind, -1 for none. With video filters
// id 2 gives page 1, while id 3 gives -1; image effects use their row in the effect table.
int CSheetFilter::PageOfFilterId(int id) const
{
    switch (GetMode()) {
    case 1: return EffectIndex(id);
    case 2: return id == 1 ? 0 : -1;
    case 3: return id == 1 || id == 2 ? id - 1 : -1;
    default: return -1;
    }
}

// Searches the default filters for the one the page shows, as list positions need not match page
// numbers. With a video list that holds only filter 2, page 1 is found at index 0 and page 0 gives
// -1.
int CSheetFilter::DefaultIndexOfPage(int page) const
{
    if (!m_pFilters || page < 0)
        return -1;
    for (int i = 0; i < m_pFilters->GetDefaultCount(); ++i)
        if (PageOfFilterId(m_pFilters->GetDefaultFilter(i)->GetFilterId()) == page)
            return i;
    return -1;
}

void CSheetFilter::BindFilters(CFilters* filters)
{
    m_pFilters = filters;
    if (!filters)
        return;
    // Pages are bound by the effect they show, so a list missing one filter (a video list
    // without its caption) leaves that page unbound instead of shifting the others.
    const auto& pages = PageList(builtKind);
    for (size_t page = 0; page < pages.size(); ++page) {
        const int index = DefaultIndexOfPage(int(page));
        // Passing null also drops a filter of the list that was bound before.
        if (auto* p = dynamic_cast<CPageFilter*>(pages[page].get()))
            p->SetOption(index >= 0 ? filters->GetDefaultFilter(index) : nullptr);
    }
}

int CSheetFilter::GetPageImage(int page)
{
    // The strip has its images in page order, so the page number serves as the image number for
    // the three known kinds.
    const int mode = GetMode();
    return mode >= 1 && mode <= 3 ? page : -1;
}

int CSheetFilter::ResultToPageIndex(int chainIndex)
{
    CFilter* entry = m_pFilters ? m_pFilters->GetFilter(chainIndex) : nullptr;
    return entry ? PageOfFilterId(entry->GetFilterId()) : -1;
}

void CSheetFilter::RefreshDescription()
{
    if (!m_pFilters)
        return;
    QString names, lines;
    m_pFilters->GetDescriptions(names, lines);
    TellDescription(1, pages_ids::IDS_EFFECT_DESCRIPTION, names);
}

void CSheetFilter::Preview()
{
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    // The active view of the top-level frame's active frame: an editor's active child.
    if (auto* mdi = dynamic_cast<CMDIFrameWnd*>(frame))
        if (CMDIChildWnd* child = mdi->MDIGetActive())
            frame = child;
    // SendMessage returns only after the view has handled the call, so the sheet pointer passed
    // along is valid throughout.
    if (CView* view = frame ? frame->GetActiveView() : nullptr)
        view->SendMessage(WM_SHEET_PREVIEW, WPARAM(this), 1);
}

void CSheetFilter::LoadEffectFile()
{
    if (!m_pFilters)
        return;
    PromptRequest request;
    request.kind = PromptRequest::OpenFile;
    request.filter = LoadStringText(IDS_EFFECT_FILE_FILTER);
    request.defaultExt = QStringLiteral("qve");
    request.flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    const PromptAnswer answer = Ask(request);
    if (answer.result != IDOK || answer.paths.isEmpty())
        return;
    // A failed import ends here, before the panel is refilled or the chain is reported as edited.
    if (!m_pFilters->ImportFromFile(answer.paths.first())) {
        AskMessage(QStringLiteral("The effect file %1 could not be read.").arg(answer.paths.first()),
                   MB_OK | MB_ICONERROR);
        return;
    }
    // The list and the label follow the new chain; a stale row would point past it.
    if (chainPanel)
        chainPanel->Refill();
    ChainEdited();
}

void CSheetFilter::SaveEffectToCategory()
{
    if (!m_pFilters || m_pFilters->GetCount() == 0) {
        AskMessage(LoadStringText(IDS_SAVE_NEEDS_EFFECT), MB_OK);
        return;
    }
    CDlgAddEffectToCategory dialog(m_pFilters, this);
    dialog.DoModal();
}

void CSheetFilter::ResetChain()
{
    if (!m_pFilters)
        return;
    // Only the chain is emptied; the panel clears its own rows before it calls this.
    m_pFilters->RemoveAll();
    ChainEdited();
}

int CSheetFilter::AddChainEntry()
{
    auto* page = dynamic_cast<CPageFilter*>(GetActivePage());
    if (!page || !m_pFilters)
        return -1;
    // A page with a window first hands over what its controls show, and a value that fails stops
    // the add. A page not yet opened has no controls to read, so its filter is used as it is.
    if (page->GetSafeHwnd() && !page->UpdateData(TRUE))
        return -1;
    CFilter* filter = page->GetFilter();
    if (!filter)
        return -1;
    // The chain gets its own copy; later edits on the page reach it only through OnFilterChanged.
    m_pFilters->AddFilter(filter->Clone());
    ChainEdited();
    return m_pFilters->GetCount() - 1;
}

void CSheetFilter::RemoveChainEntry(int chainIndex)
{
    if (!m_pFilters || chainIndex < 0 || chainIndex >= m_pFilters->GetCount())
        return;
    m_pFilters->RemoveFilter(chainIndex);
    ChainEdited();
}

void CSheetFilter::MoveChainEntry(int from, int to)
{
    if (!m_pFilters || from < 0 || to < 0 || from >= m_pFilters->GetCount()
        || to >= m_pFilters->GetCount())
        return;
    // The two entries swap places, which equals a move only for neighbours, as the panel uses it.
    // From 2 to 0 the chain A, B, C would become C, B, A rather than C, A, B.
    m_pFilters->SwapFilters(from, to);
    ChainEdited();
}

// Loads a chain entry into the page of its effect and shows that page. The entry's clone takes the
// place of the matching default filter, so editing starts from the entry's settings. Answers the
// page number, or -1 when the index, the effect's page or its default filter cannot be found.
int CSheetFilter::SelectChainEntry(int chainIndex)
{
    const int page = ResultToPageIndex(chainIndex);
    const int index = DefaultIndexOfPage(page);
    if (page < 0 || index < 0)
        return -1;
    m_pFilters->ReplaceDefaultFilter(index, m_pFilters->GetFilter(chainIndex)->Clone());
    auto* pageObject = dynamic_cast<CPageFilter*>(GetPage(page));
    if (!pageObject)
        return -1;
    // The page still refers to the default filter just replaced, so it has to be bound again
    // before its controls are filled.
    pageObject->SetOption(m_pFilters->GetDefaultFilter(index));
    // Showing an entry only loads it into the page; it never writes the entry back.
    if (pageObject->GetSafeHwnd()) {
        pageObject->GetSafeHwnd()->setEnabled(true);
        pageObject->UpdateData(FALSE);
    }
    ShowEntryPage(page, pageObject, chainIndex);
    return page;
}

int CSheetFilter::GetChainSize()
{
    return m_pFilters ? m_pFilters->GetCount() : 0;
}

void CSheetFilter::GetEntryName(QString& name, int chainIndex)
{
    CFilter* entry = m_pFilters ? m_pFilters->GetFilter(chainIndex) : nullptr;
    if (!entry)
        return;
    QString names, lines;
    m_pFilters->Describe(entry->GetFilterId(), names, lines);
    // The names come as a list separated by semicolons and only the first part is kept:
    // "Blur;Soft" gives "Blur". Without an entry the caller's string stays unchanged.
    name = names.section(';', 0, 0);
}

bool CSheetFilter::IsPreviewShown() const
{
    // Shown unless closed: a modal sheet's pane counts before the dialog itself shows.
    QDockWidget* dock = previewBar ? previewBar->GetDockWidget() : nullptr;
    return dock && !dock->isHidden();
}

void CSheetFilter::ChainEdited()
{
    // The preview depends on the chain only when applyActivePage is set; otherwise it shows the
    // page's effect alone and needs no new run here.
    ChainChanged();
    if (applyActivePage)
        PreviewPage(GetActivePage());
}

// Finds the active page's effect when the preview should add it to the chain, else null. The
// comparison is by filter id and not by settings, so an effect already in the chain is not run a
// second time even if the page shows other values.
const CFilter* CSheetFilter::ActivePageEffectOutsideChain()
{
    auto* page = dynamic_cast<CPageFilter*>(GetActivePage());
    const CFilter* filter = page ? page->GetFilter() : nullptr;
    if (!applyActivePage || !filter || !m_pFilters)
        return nullptr;
    for (int i = 0; i < m_pFilters->GetCount(); ++i)
        if (m_pFilters->GetFilter(i)->GetFilterId() == filter->GetFilterId())
            return nullptr;
    return filter;
}

void CSheetFilter::PreviewPage(CPropertyPage* page)
{
    if (!IsPreviewShown())
        return;
    // Copies of the processors run, so the filters keep nothing of the preview.
    std::vector<std::unique_ptr<FCSinglePixelProcessBase>> processors;
    // Null, filters that are not image filters and those without a processor are skipped, so
    // callers need not check.
    const auto add = [&](const CFilter* filter) {
        auto* image = dynamic_cast<const CFilterImage*>(filter);
        if (image && image->GetProcessor())
            processors.push_back(image->GetProcessor()->Clone());
    };
    // With applyActivePage the whole chain runs in order and the active page's effect comes last,
    // if the chain lacks it. Otherwise only the given page's effect is shown.
    if (applyActivePage && m_pFilters) {
        for (int i = 0; i < m_pFilters->GetCount(); ++i)
            add(m_pFilters->GetFilter(i));
        if (page == GetActivePage())
            add(ActivePageEffectOutsideChain());
    } else if (auto* effectPage = dynamic_cast<CPageFilter*>(page)) {
        add(effectPage->GetImageFilter());
    }
    // These pointers only borrow: the clones belong to processors and are freed when this method
    // returns.
    std::vector<FCInterface_PixelProcess*> steps;
    for (const auto& processor : processors)
        steps.push_back(processor.get());
    previewBar->PreviewProcessors(steps);
}

void CSheetFilter::ShowPreviewBar()
{
    // Only image effects have a preview.
    if (builtKind != 1)
        return;
    // A bar that was closed is shown again rather than rebuilt, and then brought up to date, since
    // PreviewPage does nothing while the bar is hidden.
    if (previewBar) {
        if (IsPreviewShown())
            return;
        previewBar->ShowControlBar(TRUE, FALSE, TRUE);
        PreviewPage(GetActivePage());
        return;
    }
    previewBar = CreatePreviewBar();
    if (!previewBar || !IsPreviewShown())
        return;
    PreviewPage(GetActivePage());
    QDockWidget* dock = previewBar->GetDockWidget();
    QWidget* sheet = GetSafeHwnd();
    if (!dockPreviewInFrame || !dock || !sheet)
        return;
    // Floating with its right edge on the sheet's left edge, tops level, kept on the screen.
    const QPoint corner = sheet->mapToGlobal(QPoint(0, 0));
    // A sheet at x 200 with a pane 300 wide gives -100, which the clamp below moves to the
    // screen's left edge.
    QPoint at(corner.x() - dock->width(), corner.y());
    if (QScreen* screen = sheet->screen()) {
        const QRect room = screen->availableGeometry();
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // does not allow. A pane wider than the screen therefore starts at the left edge.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - dock->width())));
        at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - dock->height())));
    }
    dock->move(at);
}

// Creates the bar in one of two places: floating as a pane of the frame, or fixed inside the sheet
// beside the page. Null when the bar or its preview pane cannot be created, and then a later
// ShowPreviewBar tries again.
std::unique_ptr<COutputBar> CSheetFilter::CreatePreviewBar()
{
    auto bar = std::make_unique<COutputBar>(1);
    const QString caption = LoadStringText(IDS_PREVIEW);
    const QRect size(0, 0, kPreviewWidth, kPreviewHeight);
    if (dockPreviewInFrame) {
        CFrameWnd* frame = GetParentFrame();
        if (!bar->Create(caption, frame, size, TRUE, IDC_EFFECT_PREVIEW_BAR,
                         WS_CHILD | WS_VISIBLE))
            return nullptr;
        QDockWidget* dock = bar->GetDockWidget();
        if (QMainWindow* main = frame ? frame->GetMainWindow() : nullptr) {
            // A pane of the frame, floating at first; the user may dock it.
            main->addDockWidget(Qt::LeftDockWidgetArea, dock);
        }
        dock->setFloating(true);
        dock->resize(size.size());
        dock->show();
    } else {
        if (!bar->Create(caption, this, size, TRUE, IDC_EFFECT_PREVIEW_BAR, WS_CHILD | WS_VISIBLE))
            return nullptr;
        // A pane of the dialog right of the page: a caption, nothing to float or close.
        QDockWidget* dock = bar->GetDockWidget();
        dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
        dock->setTitleBarWidget(new QLabel(caption, dock));
        dock->setMinimumSize(kPreviewWidth / 2, kPreviewWidth / 2);
        QWidget* sheet = GetSafeHwnd();
        auto* column = sheet ? qobject_cast<QBoxLayout*>(sheet->layout()) : nullptr;
        // The first item of the sheet's column has to be a row layout for the pane to be placed
        // beside the page; each step is checked, as the layout may be missing or of another type.
        auto* row = column && column->count() > 0
                        ? qobject_cast<QBoxLayout*>(column->itemAt(0)->layout())
                        : nullptr;
        if (row)
            row->addWidget(dock, 1);
        dock->show();
    }
    if (!bar->CreatePreviewPane())
        return nullptr;
    // In the frame the sample image is loaded now; inside the sheet the image already held in
    // previewSource is used.
    if (dockPreviewInFrame)
        previewSource = LoadEffectPreviewImage();
    // release() gives the image up, so the bar has to take it over, and previewSource is empty
    // afterwards. The pointer is null when the user cancelled the choice of an image.
    bar->SetSourceImage(previewSource.release());
    return bar;
}

BOOL CSheetFilter::OnInitDialog()
{
    if (!ChainSheet::OnInitDialog())
        return FALSE;
    // A page coming up is previewed as a change of its effect is, once it has set itself up,
    // with the values its controls show: those are what OK keeps.
    // The sheet's own guard carries the call, so a sheet gone before it runs drops it.
    previewGuard = std::make_unique<QObject>();
    if (QTabWidget* tabs = GetTabControl())
        QObject::connect(tabs, &QTabWidget::currentChanged, previewGuard.get(), [this](int index) {
            QMetaObject::invokeMethod(
                previewGuard.get(),
                [this, index] {
                    auto* page = dynamic_cast<CPageFilter*>(GetPage(index));
                    // The call is queued, so the user may have moved to another tab before it
                    // runs; only the page still active has its controls read.
                    if (page && page == GetActivePage() && page->GetSafeHwnd())
                        page->UpdateData(TRUE);
                    PreviewPage(GetPage(index));
                },
                Qt::QueuedConnection);
        });
    // An embedded sheet does not open the preview by itself.
    if (!IsEmbedded() && builtKind == 1)
        ShowPreviewBar();
    return TRUE;
}

// Handles a page's report that its effect changed. If a chain entry of that page is selected, it
// is replaced by a clone of the page's filter; if not, only the description is renewed and the
// chain stays as it is. Answers -1 when no known kind of filter list is bound.
LRESULT CSheetFilter::OnFilterChanged(WPARAM wParam, LPARAM)
{
    auto* page = reinterpret_cast<CPageFilter*>(wParam);
    const int mode = GetMode();
    // The mode is 0 without a filter list, so past this check m_pFilters is set.
    if (mode < 1 || mode > 3)
        return LRESULT(-1);
    const int item = page && page->GetFilter() ? SelectedEntryOfPage(page) : -1;
    if (item >= 0) {
        // Removing and then inserting at the same index keeps the entry's place: with A, B, C and
        // item 1, the new B lands between A and C again.
        m_pFilters->RemoveFilter(item);
        m_pFilters->InsertFilter(item, page->GetFilter()->Clone());
        ChainChanged();
    } else {
        RefreshDescription();
    }
    if (mode == 1)
        PreviewPage(page);
    return 1;
}

// Finds the sample image for the preview: the path from the settings, or the program's own test
// picture when none is set. While the file does not exist the user is told and asked for another;
// cancelling gives null, so callers have to expect that.
std::unique_ptr<FCObjImage> LoadEffectPreviewImage()
{
    QString path = AfxGetApp() ? AfxGetApp()->GetProfileString("PreviewImagePath", "File", "")
                               : QString();
    if (path.isEmpty())
        path = quorvex::ProgramFile(QStringLiteral("test.jpg"));
    for (;;) {
        if (QFileInfo::exists(path)) {
            auto image = std::make_unique<FCObjImage>();
            image->Load(path.toStdString());
            return image;
        }
        AskMessage(LoadStringText(IDS_PREVIEW_IMAGE_MISSING).replace("%s", path), MB_OK);
        PromptRequest request;
        request.kind = PromptRequest::ImageFile;
        request.imageOpen = true;
        request.path = path;
        const PromptAnswer answer = Ask(request);
        if (answer.result != IDOK || answer.paths.isEmpty())
            return nullptr;
        // The chosen path goes through the same check again, and it is used for this call only, as
        // the settings are not written.
        path = answer.paths.first();
    }
}
