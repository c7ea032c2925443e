/*
 * Turns each profile file into a small picture and a list of column texts. MakeThumbnail loads the
 * profile once and hands it to ProfileTexts and DrawProfile; OnThumbnailTexts stores the texts in
 * the row's record, where OnGetDispInfo and GetItemTip read them by column number. The order in
 * ProfileTexts therefore has to match both the headings and the tooltip's indexes. The mode strips
 * and the shared badge pictures are loaded in the constructor, so that drawing only reads them.
 */
#include "captor/CIEShellListCtrlProfile.h"

#include "capture/CCapture.h"
#include "capture/CImageCapture.h"
#include "capture/InputOptions.h"
#include "filters/CFilters.h"
#include "outputs/COutputs.h"
#include "outputs/CWindowOptions.h"
#include "platform/pack/CBCGPRibbonBar.h"
#include "resources/StringTable.h"
#include "settings/VirtualKeyTable.h"

#include <QFileInfo>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>

namespace {

constexpr UINT IDS_PROFILE_HEADINGS = 750;
constexpr UINT IDS_MODE_IMAGE = 669;
constexpr UINT IDS_MODE_TEXT = 673;
constexpr UINT IDS_MODE_VIDEO = 674;
constexpr int kCellWidth = 43;
constexpr int kCellHeight = 32;
constexpr int kBadgeSize = 32;
constexpr int kSmallSize = 16;
constexpr int kSmallRow = 38;
constexpr int kRegionInput = 3;
constexpr int kWindowInput = 1;
constexpr int kShapeInput = 4;
// Text inputs are numbered from 3, while their strip starts at cell 0; DrawProfile subtracts this.
constexpr int kFirstTextInput = 3;
// The small images of the picture's bottom row.
constexpr UINT IDB_LIST_SET = 31045;
constexpr UINT IDB_PREVIEW_ON = 31033;
constexpr UINT IDB_START_ON = 31041;

// The gradient of each mode, top to bottom.
struct ModeLook
{
    QRgb top;
    QRgb bottom;
    const char* strip;
};
// Indexed by Mode - 1, as m_strips is, so the order must follow the mode numbers 1 to 3.
const ModeLook kModes[] = {
    {0xFFA00000, 0xFF500000, ":/quorvex/strips/275.png"},
    {0xFF00A000, 0xFF005000, ":/quorvex/strips/276.png"},
    {0xFF0000A0, 0xFF000050, ":/quorvex/strips/277.png"},
};

// The cursor badges and small images, from the icon theme by the program's ids.
const QHash<UINT, const char*>& BadgeIcons()
{
    // Each id that BadgeCursor can return needs an entry here; without one DrawProfile gets a null
    // image and no badge appears.
    static const QHash<UINT, const char*> icons = {
        {31019, "go-down"},           {4151, "go-down"},          {31021, "go-next"},
        {31020, "go-next"},           {31014, "go-bottom"},       {31018, "go-down"},
        {31017, "go-next"},           {4137, "transform-move"},   {31015, "go-down"},
        {4150, "go-down"},            {31016, "go-next"},         {4136, "go-next"},
        {1799, "window"},             {3051, "select-rectangular"}, {31023, "draw-freehand"},
        {3055, "draw-ellipse"},       {3052, "edit-select-lasso"}, {3053, "draw-polygon"},
        {3060, "draw-circle"},        {31024, "draw-star"},       {3059, "draw-rectangle"},
        {IDB_LIST_SET, "dialog-ok-apply"}, {IDB_PREVIEW_ON, "view-preview"},
        {IDB_START_ON, "media-playback-start"},
    };
    return icons;
}

// The pictures of every badge, made once on the interface thread: the workers only read them.
const QHash<UINT, QImage>& BadgePictures()
{
    // A local static is filled on the first call, in the thread that makes it, which is why the
    // constructor calls this early.
    static const QHash<UINT, QImage> pictures = [] {
        QHash<UINT, QImage> made;
        const auto& icons = BadgeIcons();
        for (auto it = icons.begin(); it != icons.end(); ++it) {
            const bool small = it.key() == IDB_LIST_SET || it.key() == IDB_PREVIEW_ON || it.key() == IDB_START_ON;
            const int size = small ? kSmallSize : kBadgeSize;
            made.insert(it.key(), CBCGPRibbonBar::LoadIcon(it.value()).pixmap(size, size).toImage());
        }
        return made;
    }();
    return pictures;
}

// The cursor of an image profile's badge; 0 for none.
UINT BadgeCursor(CCapture& profile)
{
    auto* image = dynamic_cast<CImageCapture*>(&profile);
    if (!image)
        return 0;
    if (profile.Input == kRegionInput) {
        if (CRegionOptions* region = profile.GetRegionOptions(); region && region->AutoScroll.AutoScrollMethod) {
            const int m = region->AutoScroll.AutoScrollMethod;
            const int p = region->AutoScroll.StartingPosition;
            // Method 1 picks one of the two "go-down" icons, another non-zero method one of the
            // two "go-next" icons: method 2 with position 2 gives 31021.
            if (m == 1)
                return p == 1 ? 31019 : 4151;
            return p == 2 ? 31021 : 31020;
        }
    }
    if (profile.Input == kWindowInput) {
        if (CWindowOptions* window = profile.GetWindowOptions(); window && window->AutoScroll.AutoScrollMethod) {
            const int m = window->AutoScroll.AutoScrollMethod;
            const int p = window->AutoScroll.StartingPosition;
            const bool v = m & 1;
            const bool h = m & 2;
            // Both bits have to be tested before either alone, or method 3 would end in a
            // single-direction case below. The position is read as bits too: 3 gives 31014, 2
            // gives 31018, 1 gives 31017 and 0 gives 4137.
            if (v && h)
                return p == 3 ? 31014 : (p & 2) ? 31018 : (p & 1) ? 31017 : 4137;
            // Only bit 1 of the position counts here, so 1 and 3 both give 31015; the next case
            // looks only at bit 2.
            if (v)
                return (p & 1) ? 31015 : 4150;
            if (h)
                return (p & 2) ? 31016 : 4136;
            return 1799;
        }
    }
    if (profile.Input == kShapeInput) {
        // Indexed by ShapeType: type 5 gives 3060. Missing options or a type outside 0 to 7 fall
        // back to 3052.
        static constexpr UINT kShapes[] = {3051, 31023, 3055, 3052, 3053, 3060, 31024, 3059};
        const CShapeOptions* shape = image->GetShapeOptions();
        const int type = shape ? shape->ShapeType : -1;
        return type >= 0 && type < int(std::size(kShapes)) ? kShapes[type] : 3052;
    }
    return 0;
}

QString OrNone(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("None") : text;
}

QString YesNo(int on)
{
    return on ? QStringLiteral("YES") : QStringLiteral("NO");
}

bool IsProfileName(const QString& path)
{
    // The extension exactly as the program writes it: "x.QVP" is no profile here.
    return QFileInfo(path).suffix() == QLatin1String("qvp");
}

} // namespace

CIEShellListCtrlProfile::CIEShellListCtrlProfile()
{
    // DrawProfile's pixel offsets are fixed and go with this size: its bottom row ends at 38 + 16
    // = 54 of the 60 pixels. Change both together.
    m_thumbnailSize = QSize(80, 60);
    // The workers make the rows' texts too: every row is made, whether shown or not.
    m_bThumbnailsOnDemand = false;
    for (int i = 0; i < 3; ++i)
        m_strips[i].load(kModes[i].strip);
    // The result is dropped; the call fills the cache before a worker can draw. The icons pass
    // through QPixmap, which belongs on the interface thread, and a first call from DrawProfile
    // would convert them on a worker.
    BadgePictures();
}

void CIEShellListCtrlProfile::Initialize()
{
    SetListMode(3);
    // Skipped when columns exist, so a repeated call does not add the headings twice.
    if (GetColumnCount() == 0)
        InitColumns(LoadStringText(IDS_PROFILE_HEADINGS));
    CProfileListCtrl::Initialize();
}

bool CIEShellListCtrlProfile::WantsThumbnail(const QString& path) const
{
    return IsProfileName(path);
}

QImage CIEShellListCtrlProfile::MakeThumbnail(const QString& path, QStringList* texts) const
{
    // The cheap name test comes first and spares the file access; isFile also turns away a folder
    // named like a profile. These cases and a failed load give a null image and leave the texts
    // untouched.
    if (!IsProfileName(path) || !QFileInfo(path).isFile())
        return {};
    std::unique_ptr<CCapture> profile = LoadCaptureProfileFile(path);
    if (!profile)
        return {};
    if (texts)
        *texts = ProfileTexts(path, *profile);
    return DrawProfile(*profile);
}

QImage CIEShellListCtrlProfile::DecodeImageThumbnail(const QString& path) const
{
    return MakeThumbnail(path, nullptr);
}

QStringList CIEShellListCtrlProfile::ProfileTexts(const QString& path, CCapture& profile)
{
    QStringList texts;
    // Only the last suffix is cut: "a.b.qvp" gives "a.b".
    texts << QFileInfo(path).completeBaseName();
    texts << OrNone(profile.Description);
    const UINT modes[] = {IDS_MODE_IMAGE, IDS_MODE_TEXT, IDS_MODE_VIDEO};
    // An unknown mode adds an empty string rather than nothing, so the later texts keep their
    // column numbers.
    texts << (profile.Mode >= 1 && profile.Mode <= 3 ? LoadStringText(modes[profile.Mode - 1]) : QString());
    QString inputName, inputText;
    profile.GetDescription(inputName, inputText);
    texts << OrNone(inputName);
    QString outputs, outputLines;
    if (COutputs* list = profile.GetOutputs())
        list->GetSummary(outputs, outputLines);
    texts << OrNone(outputs);
    QString effects, effectLines;
    if (CFilters* list = profile.GetFilters())
        list->GetDescriptions(effects, effectLines);
    texts << OrNone(effects);
    texts << YesNo(profile.bEnablePreviewWindow);
    // A key code of 0 means no hotkey, whatever the modifier holds.
    texts << (profile.VirtualKey ? GetHotKeyText(UINT(profile.VirtualKey), UINT(profile.Modifier)) : QStringLiteral("None"));
    texts << YesNo(profile.StartOptions.Enable);
    texts << YesNo(profile.StopOptions.Schedule.Enable);
    return texts;
}

QImage CIEShellListCtrlProfile::DrawProfile(CCapture& profile) const
{
    QImage picture(m_thumbnailSize, QImage::Format_ARGB32);
    // Opaque black remains as the background when the mode is outside 1 to 3; the badges are still
    // drawn.
    picture.fill(0xFF000000);
    QPainter painter(&picture);
    if (profile.Mode >= 1 && profile.Mode <= 3) {
        const ModeLook& look = kModes[profile.Mode - 1];
        QLinearGradient gradient(0, 0, 0, picture.height());
        gradient.setColorAt(0, QColor::fromRgba(look.top));
        gradient.setColorAt(1, QColor::fromRgba(look.bottom));
        painter.fillRect(picture.rect(), gradient);
        // Text input 4 becomes cell 1, cut from x = 43; the other modes use the input number as
        // the cell.
        const int cell = profile.Mode == 2 ? profile.Input - kFirstTextInput : profile.Input;
        const QImage& strip = m_strips[profile.Mode - 1];
        // The cell must lie wholly within the strip: a 129-pixel strip has cells 0 to 2, since (2
        // + 1) * 43 = 129. A strip that failed to load has width 0 and draws nothing.
        if (cell >= 0 && (cell + 1) * kCellWidth <= strip.width())
            painter.drawImage(QPoint(3, 3), strip, QRect(cell * kCellWidth, 0, kCellWidth, kCellHeight));
    }
    const QHash<UINT, QImage>& badges = BadgePictures();
    if (const UINT cursor = BadgeCursor(profile))
        painter.drawImage(QPoint(49, 0), badges.value(cursor));
    const CFilters* filters = profile.GetFilters();
    const COutputs* outputs = profile.GetOutputs();
    // The marks have fixed places, so a missing one leaves a gap and does not move the others:
    // effects at 3, outputs at 22, preview at 46, start at 65.
    if (filters && filters->GetCount() > 0)
        painter.drawImage(QPoint(3, kSmallRow), badges.value(IDB_LIST_SET));
    if (outputs && !outputs->m_Result.empty())
        painter.drawImage(QPoint(22, kSmallRow), badges.value(IDB_LIST_SET));
    if (profile.bEnablePreviewWindow)
        painter.drawImage(QPoint(46, kSmallRow), badges.value(IDB_PREVIEW_ON));
    if (profile.StartOptions.Enable)
        painter.drawImage(QPoint(65, kSmallRow), badges.value(IDB_START_ON));
    return picture;
}

void CIEShellListCtrlProfile::OnThumbnailTexts(int row, const QStringList& texts)
{
    if (ShellItemData* record = GetShellItem(row))
        record->texts->texts = texts;
}

std::optional<QString> CIEShellListCtrlProfile::OnGetDispInfo(int row, int column)
{
    const ShellItemData* record = GetShellItem(row);
    // No value at all for a bad row or column, as opposed to the empty string below for a cell
    // whose text is missing.
    if (!record || column < 0 || column >= GetColumnCount())
        return std::nullopt;
    // A row whose texts are not made (yet, or at all) shows empty cells.
    const QStringList& texts = record->texts->texts;
    return column < texts.size() ? texts[column] : QString();
}

QString CIEShellListCtrlProfile::GetItemTip(int row) const
{
    const ShellItemData* record = GetShellItem(row);
    // A row whose profile was not read has no texts, only empty cells.
    if (!record || record->texts->texts.size() < kColumns || record->texts->texts[0].isEmpty())
        return {};
    const QStringList& t = record->texts->texts;
    // The texts go into HTML, so a name such as "a<b" has to be escaped or the tooltip would take
    // part of it for a tag.
    const auto e = [&](int i) { return t[i].toHtmlEscaped(); };
    // The first arg call fills %1 to %9 in one pass, the second the %10 that is left. The places
    // do not follow the column order: %6 takes text 7, the hotkey, %7 takes text 6, the preview,
    // and the description, text 1, comes last.
    return QStringLiteral("<table><tr><td><center><h2>%1</h2><hr></center>Mode: %2<br>Input: %3<br>Output: %4<br>"
                          "Effect: %5<br>Hotkey: %6<br>Preview: %7<br>Start: %8<br>Stop: %9<br>Description: %10"
                          "</td></tr></table>")
        .arg(e(0), e(2), e(3), e(4), e(5), e(7), e(6), e(8), e(9))
        .arg(e(1));
}
