/*
 * Gives the derived sheets their shared frame: page lists per mode, icons cut from PNG strips, a
 * page chooser, and the filling of the list widgets. A derived constructor calls SetPageKind,
 * which has the derived class build its pages and then adds them to the sheet. Creating the window
 * later leads to OnInitDialog, which makes the chooser and places it in the layout. The lists own
 * the pages and the sheet only refers to them, which dictates the order of the destructor. List
 * items carry a page index as user data, because their row can differ from it.
 */
#include "pages/CSheetQuorvex.h"

#include "pages/CDlgImageList.h"
#include "pages/Ids.h"
#include "resources/Ids.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QImage>
#include <QListWidget>
#include <QTabWidget>
#include <QWidget>

using namespace pages_ids;

namespace {

// The list's images, as LoadPngImageList set them.
const char* const kImageListProperty = "quorvexImageList";

// An index outside the stored tiles, such as -1 for no image, leaves the item without an icon.
void SetItemImage(QListWidget* list, QListWidgetItem* item, int image)
{
    const QVariantList tiles = list->property(kImageListProperty).toList();
    if (image >= 0 && image < tiles.size())
        item->setIcon(QIcon(tiles[image].value<QPixmap>()));
}

} // namespace

BEGIN_MESSAGE_MAP(CSheetQuorvex, CBCGPPropertySheet)
    ON_MESSAGE(ids::WM_SHEET_DESCRIPTION, OnSelectPage)
END_MESSAGE_MAP()

CSheetQuorvex::CSheetQuorvex(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage, int look,
                             int navigationWidth)
    : CBCGPPropertySheet(nIDCaption, pParentWnd, iSelectPage)
{
    SetLook(PropSheetLook(look), navigationWidth);
}

CSheetQuorvex::~CSheetQuorvex()
{
    // The sheet lets go of its pages before they are deleted. Its navigation stays quiet meanwhile:
    // a tab that goes would make another page active, and that page's object may be gone already
    // (an embedded sheet outlives the profile it showed).
    if (QWidget* window = GetSafeHwnd())
        for (QObject* child : window->findChildren<QObject*>())
            child->blockSignals(true);
    // Removing a page moves the rest down, so index 0 is taken until none is left.
    while (GetPageCount() > 0)
        RemovePage(GetPage(0));
    // The chooser is a child of the sheet's window, so it goes first. It is null when the sheet
    // never reached OnInitDialog.
    if (pageChooser && pageChooser->GetSafeHwnd())
        pageChooser->DestroyWindow();
    // Called here rather than left to the base class, so that the window is gone before the page
    // lists, which are members, are destroyed after this body.
    DestroyWindow();
}

// Kinds other than 2 and 3, including 0, share the image list.
std::vector<std::unique_ptr<CPropertyPage>>& CSheetQuorvex::PageList(int kind)
{
    switch (kind) {
    case 2: return textPages;
    case 3: return videoPages;
    default: return imagePages;
    }
}

const std::vector<std::unique_ptr<CPropertyPage>>& CSheetQuorvex::PagesOfKind(int kind) const
{
    return const_cast<CSheetQuorvex*>(this)->PageList(kind);
}

void CSheetQuorvex::SetPageKind(int kind)
{
    if (kind == builtKind)
        return;
    // builtKind must change only after this call, because AddKindPages and the BuildPages
    // overrides return at once when the kind equals it.
    AddKindPages(kind);
    builtKind = kind;
}

void CSheetQuorvex::AddKindPages(int kind)
{
    if (kind == builtKind || kind < 1 || kind > 3)
        return;
    BuildPages(kind);
    for (const auto& page : PageList(kind))
        AddPage(page.get());
}

QList<QPixmap> CSheetQuorvex::LoadPngStrip(UINT resourceId, QSize tile)
{
    QList<QPixmap> tiles;
    QImage strip(QStringLiteral(":/quorvex/strips/%1.png").arg(resourceId));
    // An empty tile size must stop here: with a width of 0 the cutting loop below would never
    // advance.
    if (strip.isNull() || tile.isEmpty())
        return tiles;
    // The loop below reads each pixel as a 32-bit QRgb, which holds only in a format like this
    // one.
    strip = strip.convertToFormat(QImage::Format_ARGB32);
    // Pure green is the mask colour.
    for (int y = 0; y < strip.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
        // The comparison ignores alpha, and the value 0 written for a match is fully transparent.
        for (int x = 0; x < strip.width(); ++x)
            if ((line[x] & 0xFFFFFF) == 0x00FF00)
                line[x] = 0;
    }
    // Only whole tiles are cut. A strip 100 pixels wide with 43-pixel tiles gives two, at 0 and
    // 43; a third would end at 129 and is dropped.
    for (int x = 0; x + tile.width() <= strip.width(); x += tile.width())
        tiles.append(QPixmap::fromImage(strip.copy(x, 0, tile.width(), tile.height())));
    return tiles;
}

void CSheetQuorvex::LoadPageImages()
{
    pageImages = pageImageResource ? LoadPngStrip(pageImageResource, pageImageSize)
                                   : QList<QPixmap>();
}

void CSheetQuorvex::LoadPngImageList(QListWidget* list, UINT resourceId, int tileWidth,
                                     int tileHeight)
{
    const QList<QPixmap> tiles = LoadPngStrip(resourceId, QSize(tileWidth, tileHeight));
    // When the strip cannot be loaded, the list keeps the tiles it already had.
    if (!list || tiles.isEmpty())
        return;
    QVariantList images;
    for (const QPixmap& tile : tiles)
        images.append(tile);
    // The tiles travel with the widget as a dynamic property, where SetItemImage finds them.
    list->setProperty(kImageListProperty, images);
    list->setIconSize(QSize(tileWidth, tileHeight));
}

void CSheetQuorvex::FillCategoryCombo(QComboBox* combo)
{
    if (!combo || builtKind == 2 || builtKind == 3)
        return;
    for (const Category& category : imageCategories)
        combo->addItem(category.name);
}

void CSheetQuorvex::FillPageList(QListWidget* list, const QString& category)
{
    if (!list)
        return;
    list->clear();
    // The strip is read only when the list has no tiles yet, so refilling after a change of
    // category does not load it again.
    if (!list->property(kImageListProperty).isValid() && pageImageResource)
        LoadPngImageList(list, pageImageResource, pageImageSize.width(), pageImageSize.height());
    QList<int> pages;
    // An empty category means all pages; a name that matches no category leaves the list empty.
    if (category.isEmpty()) {
        for (int i = 0; i < GetPageCount(); ++i)
            pages.append(i);
    } else {
        const QList<Category>& categories = builtKind == 2   ? textCategories
                                            : builtKind == 3 ? videoCategories
                                                             : imageCategories;
        for (const Category& c : categories)
            if (c.name == category)
                pages += c.pages;
    }
    for (int index : pages) {
        CPropertyPage* page = GetPage(index);
        if (!page)
            continue;
        auto* item = new QListWidgetItem(page->GetCaption());
        item->setData(Qt::UserRole, index);
        item->setToolTip(page->GetCaption());
        SetItemImage(list, item, GetPageImage(index));
        // Each item goes to the row of its page index, or to the end when the list is shorter.
        // Pages 4, 0, 7 go to rows 0, 0 and 2, which shows them as 0, 4, 7.
        list->insertItem(qMin(index, list->count()), item);
    }
}

void CSheetQuorvex::FillChainList(QListWidget* list)
{
    if (!list)
        return;
    list->clear();
    // An invalid value removes the property, so tiles from an earlier strip cannot remain when the
    // new one fails to load.
    list->setProperty(kImageListProperty, QVariant());
    if (pageImageResource)
        LoadPngImageList(list, pageImageResource, pageImageSize.width(), pageImageSize.height());
    for (int i = 0; i < GetChainSize(); ++i) {
        const int page = ResultToPageIndex(i);
        QString name;
        GetEntryName(name, i);
        auto* item = new QListWidgetItem(name);
        SetItemImage(list, item, GetPageImage(page));
        // The row is the chain index and the user data is the page, so several rows can carry the
        // same page.
        item->setData(Qt::UserRole, page);
        list->insertItem(i, item);
    }
}

BOOL CSheetQuorvex::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle)
{
    // Read before the base call, which creates the window. A later call on an existing window then
    // skips OnInitDialog and does not make a second chooser.
    const bool first = !GetSafeHwnd();
    if (!CBCGPPropertySheet::Create(pParentWnd, dwStyle, dwExStyle))
        return FALSE;
    return first ? OnInitDialog() : TRUE;
}

BOOL CSheetQuorvex::OnInitDialog()
{
    pageChooser = std::make_unique<CDlgImageList>(this);
    if (!pageChooser->Create(IDD_PAGE_CHOOSER, this))
        return FALSE;
    PlacePageChooser();
    // In the other looks the tab bar is hidden, though the tab control stays.
    if (GetLook() != PropSheetLook_Tabs && GetTabControl())
        GetTabControl()->tabBar()->hide();
    RefreshDescription();
    return TRUE;
}

void CSheetQuorvex::PlacePageChooser()
{
    QWidget* chooser = pageChooser->GetSafeHwnd();
    QListWidget* names = GetNavigationControl();
    QWidget* sheet = GetSafeHwnd();
    // Expects a vertical layout whose first item is a row holding the list of names. When a part
    // of that is missing, the chooser goes at the top of the column, if there is one.
    auto* column = sheet ? qobject_cast<QBoxLayout*>(sheet->layout()) : nullptr;
    QBoxLayout* row = column && column->count() > 0
                          ? qobject_cast<QBoxLayout*>(column->itemAt(0)->layout())
                          : nullptr;
    if (!names || !row || row->indexOf(names) < 0) {
        // Tabs: the chooser goes above the pages.
        if (column)
            column->insertWidget(0, chooser);
        return;
    }
    // The list of names over the chooser, sharing the column's height.
    const int at = row->indexOf(names);
    row->removeWidget(names);
    auto* left = new QVBoxLayout;
    // The stretch factors 3 and 2 give the names about 300 of 500 pixels and the chooser 200.
    left->addWidget(names, 3);
    left->addWidget(chooser, 2);
    row->insertLayout(at, left);
    names->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chooser->setFixedWidth(GetNavBarWidth());
}

// Here lParam is a page index, while the same message sent by a sheet to its parent carries the
// address of a string.
LRESULT CSheetQuorvex::OnSelectPage(WPARAM, LPARAM lParam)
{
    const int page = int(lParam);
    // The active page is still passed to SetActivePage when it has no window yet; otherwise
    // choosing it again does nothing.
    if (page != GetActiveIndex() || !GetPage(page) || !GetPage(page)->GetSafeHwnd())
        SetActivePage(page);
    return 0;
}
