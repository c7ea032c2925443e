/*
 * Edits which of eight shape kinds a CShapeOptions uses, with the range for the magic wand and the
 * picture file for the file kind. DoDataExchange moves kind, range and path between controls and
 * option, the range by way of m_nRange. The path can also arrive from the edit's textChanged
 * signal or from a shell list notice; either way it is stored in the option first, and
 * LoadShapePreview then reads it from there. The page owns the loaded picture and hands the
 * preview button a plain pointer.
 */
#include "pages/CPageInputShape.h"

#include "capture/InputOptions.h"
#include "controls/CQuorvexEdit.h"
#include "controls/PreviewButtons.h"
#include "controls/ReflectControls.h"
#include "pages/Ids.h"
#include "platform/codecs/CxImage.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/DialogKit.h"
#include "settings/ImageFileTypeTable.h"


using namespace pages_ids;

namespace {

// A shell list's item notice.
constexpr UINT WM_SHELL_ITEM_NOTICE = 0x938C;

// One radio button of the shape group: its control id and the text used as both label and tip.
struct ShapeRadio
{
    int id;
    const char* name;
};

// The position in the table decides the grid cell. Keep the order equal to SHAPE_RADIO_IDS, so
// that the labels match the stored numbers.
const ShapeRadio kShapeRadios[] = {
    {IDC_SHAPE_TYPE_0, "Rectangle"},         {IDC_SHAPE_TYPE_1, "Freehand"},
    {IDC_SHAPE_TYPE_2, "Ellipse"},           {IDC_SHAPE_TYPE_3, "Circle"},
    {IDC_SHAPE_TYPE_4, "Polygon"},           {IDC_SHAPE_TYPE_5, "Rounded Rectangle"},
    {IDC_SHAPE_TYPE_6, "Magic Wand"},        {IDC_SHAPE_TYPE_7, "Shape File"},
};

// The position in this list is the stored ShapeType. The enabling rules for 6 and 7 in
// OnInitDialog depend on it, so a new kind can only go at the end.
#define SHAPE_RADIO_IDS                                                                            \
    {IDC_SHAPE_TYPE_0, IDC_SHAPE_TYPE_1, IDC_SHAPE_TYPE_2, IDC_SHAPE_TYPE_3, IDC_SHAPE_TYPE_4,     \
     IDC_SHAPE_TYPE_5, IDC_SHAPE_TYPE_6, IDC_SHAPE_TYPE_7}

} // namespace

BEGIN_MESSAGE_MAP(CPageInputShape, CPageInput)
    ON_MESSAGE(WM_SHELL_ITEM_NOTICE, OnBrowseResult)
END_MESSAGE_MAP()

CPageInputShape::CPageInputShape() : CPageInput(IDD_INPUT_SHAPE, IDS_PAGE_SHAPE) {}

// Defined here, where CxImage is complete: the header only declares it, and unique_ptr needs the
// full type to delete the picture.
CPageInputShape::~CPageInputShape() = default;

CShapeOptions* CPageInputShape::Options() const
{
    return dynamic_cast<CShapeOptions*>(Option);
}

BOOL CPageInputShape::OnInitDialog()
{
    if (CShapeOptions* o = Options()) {
        m_nRange = o->SelectStyle.SelectNumber;
        // The range controls work on m_nRange, a long of the page, and not on the option's field.
        // DoDataExchange copies between the two.
        m_range.SetControlIds(IDC_SHAPE_RANGE_EDIT, IDC_SHAPE_RANGE_SPIN, IDC_SHAPE_RANGE_SLIDER);
        m_range.Bind(&m_nRange, 0, 255);
    }
    // The range only with the magic wand (type 6), the file only with the file kind (type 7).
    auto shapeIs = [this](int type) {
        // Yields a test that looks the option up at each call, so it follows a later change of
        // option or kind.
        return [this, type] {
            CShapeOptions* o = Options();
            return o && o->ShapeType == type;
        };
    };
    kit::Table rows = {kit::Group("Shape")};
    int i = 0;
    for (const ShapeRadio& r : kShapeRadios) {
        // Four radios to a row: number 6, the magic wand, lands in row 1, column 2.
        rows.push_back(kit::Radio(r.id, r.name).Tip(r.name).At(i / 4, i % 4).Action([this] { UpdateAndNotify(); }));
        ++i;
    }
    rows.insert(rows.end(), {
        kit::End(),
        kit::Panel(),
            kit::Label(IDC_SHAPE_RANGE_LABEL, "Range:").EnableWhen(shapeIs(6)),
            kit::Custom(IDC_SHAPE_RANGE_SLIDER, [](QWidget* parent) -> QWidget* {
                return new CReflectSlider(Qt::Horizontal, parent);
            }, "Range slider").Beside().EnableWhen(shapeIs(6)),
            kit::Custom<CReflectEdit>(IDC_SHAPE_RANGE_EDIT, "Range:").Beside().MaxWidth(60).EnableWhen(shapeIs(6)),
            kit::Custom<CReflectSpin>(IDC_SHAPE_RANGE_SPIN, "Range spin").Beside().MaxWidth(22).EnableWhen(shapeIs(6)),
            kit::Check(IDC_SHAPE_RANGE_CHECK, "Continuous").Hidden().EnableWhen(shapeIs(6)),
        kit::End(),
        kit::Panel(),
            kit::Label(IDC_SHAPE_FILE_LABEL, "Shape File:").At(0, 0).EnableWhen(shapeIs(7)),
            kit::Custom<CQuorvexEdit>(IDC_SHAPE_FILE, "Shape File:").At(0, 1).EnableWhen(shapeIs(7))
                .Setup([this](CQuorvexEdit* path) {
                    path->EnableFileBrowseButton("png", GetImageTypeFilter(0));
                    path->SetCategoryFolder(IDS_SHAPE_CATEGORY);
                    // textChanged fires for text set by code as well as for typing, so the preview
                    // follows both.
                    QObject::connect(path, &QLineEdit::textChanged, path, [this] { OnShapeFileChanged(); });
                }),
            kit::Custom<CPreviewButton>(IDC_SHAPE_PREVIEW, "Shape preview").At(1, 1).Align(Qt::AlignLeft)
                .EnableWhen(shapeIs(7)).Setup([](CPreviewButton* preview) { preview->setMinimumSize(96, 96); }),
        kit::End(),
        kit::Stretch(),
    });
    kit::Build(this, std::move(rows));
    const BOOL result = CPageInput::OnInitDialog();
    // Needs the preview button that Build has made; the path comes from the option, not from the
    // edit.
    LoadShapePreview();
    return result;
}

void CPageInputShape::DoDataExchange(CDataExchange* pDX)
{
    CShapeOptions* o = Options();
    if (!o)
        return;
    if (pDX->m_bSaveAndValidate) {
        int ticked = -1;
        DDX_Radio(pDX, SHAPE_RADIO_IDS, ticked);
        // With no radio ticked the value is -1, which is stored as 0, the rectangle.
        o->ShapeType = qMax(0, ticked);
    } else {
        // A stored kind outside 0 to 7, say 9, is shown as the rectangle; loading does not alter
        // the option itself.
        int ticked = o->ShapeType >= 1 && o->ShapeType <= 7 ? o->ShapeType : 0;
        DDX_Radio(pDX, SHAPE_RADIO_IDS, ticked);
        m_nRange = o->SelectStyle.SelectNumber;
    }
    // When loading, m_nRange must already hold the option's number here. When saving, it is copied
    // back only if nothing has failed.
    m_range.DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate && !pDX->m_bFailed)
        o->SelectStyle.SelectNumber = int(m_nRange);
    // Kept last: showing a new path can set off OnShapeFileChanged, which saves all the controls,
    // and by now the radios and the range already show the option's values.
    DDX_Text(pDX, IDC_SHAPE_FILE, o->SelectStyle.m_strExternalFile);
}

void CPageInputShape::OnShapeFileChanged()
{
    // The path has to reach the option first, because LoadShapePreview reads it there.
    UpdateData(TRUE);
    LoadShapePreview();
}

void CPageInputShape::LoadShapePreview()
{
    CShapeOptions* o = Options();
    const QString path = o ? o->SelectStyle.m_strExternalFile : QString();
    m_preview.reset();
    if (!path.isEmpty()) {
        auto image = std::make_unique<CxImage>(path.toStdString(), DWORD(GetImageTypeFromPath(path)));
        if (image->IsValid())
            m_preview = std::move(image);
    }
    if (auto* button = dynamic_cast<CPreviewButton*>(GetDlgItem(IDC_SHAPE_PREVIEW))) {
        // Also called with null, so that an empty or unloadable file clears the former picture.
        button->SetImage(m_preview.get());
        button->update();
    }
}

LRESULT CPageInputShape::OnBrowseResult(WPARAM wParam, LPARAM)
{
    const auto* path = reinterpret_cast<const QString*>(wParam);
    CShapeOptions* o = Options();
    if (!path || !o)
        return 0;
    // The option is set before the other two calls, since both the preview and the loading
    // exchange read the path from it.
    o->SelectStyle.m_strExternalFile = *path;
    LoadShapePreview();
    UpdateData(FALSE);
    return 0;
}
