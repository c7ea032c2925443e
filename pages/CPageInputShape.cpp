#include "pages/CPageInputShape.h"

#include "capture/InputOptions.h"
#include "controls/CQuorvexEdit.h"
#include "controls/PreviewButtons.h"
#include "controls/ReflectControls.h"
#include "pages/Ids.h"
#include "pages/PageControls.h"
#include "platform/codecs/CxImage.h"
#include "platform/framework/DataExchange.h"
#include "settings/ImageFileTypeTable.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace pages_ids;
using namespace pagecontrols;

namespace {

// A shell list's item notice.
constexpr UINT WM_SHELL_ITEM_NOTICE = 0x938C;

struct ShapeRadio
{
    int id;
    const char* name;
};

const ShapeRadio kShapeRadios[] = {
    {IDC_SHAPE_TYPE_0, "Rectangle"},         {IDC_SHAPE_TYPE_1, "Freehand"},
    {IDC_SHAPE_TYPE_2, "Ellipse"},           {IDC_SHAPE_TYPE_3, "Circle"},
    {IDC_SHAPE_TYPE_4, "Polygon"},           {IDC_SHAPE_TYPE_5, "Rounded Rectangle"},
    {IDC_SHAPE_TYPE_6, "Magic Wand"},        {IDC_SHAPE_TYPE_7, "Shape File"},
};

#define SHAPE_RADIO_IDS                                                                            \
    {IDC_SHAPE_TYPE_0, IDC_SHAPE_TYPE_1, IDC_SHAPE_TYPE_2, IDC_SHAPE_TYPE_3, IDC_SHAPE_TYPE_4,     \
     IDC_SHAPE_TYPE_5, IDC_SHAPE_TYPE_6, IDC_SHAPE_TYPE_7}

} // namespace

BEGIN_MESSAGE_MAP(CPageInputShape, CPageInput)
    ON_MESSAGE(WM_SHELL_ITEM_NOTICE, OnBrowseResult)
END_MESSAGE_MAP()

CPageInputShape::CPageInputShape() : CPageInput(IDD_INPUT_SHAPE, IDS_PAGE_SHAPE) {}

CPageInputShape::~CPageInputShape() = default;

CShapeOptions* CPageInputShape::Options() const
{
    return dynamic_cast<CShapeOptions*>(Option);
}

BOOL CPageInputShape::OnInitDialog()
{
    if (CShapeOptions* o = Options()) {
        m_nRange = o->SelectStyle.SelectNumber;
        m_range.SetControlIds(IDC_SHAPE_RANGE_EDIT, IDC_SHAPE_RANGE_SPIN, IDC_SHAPE_RANGE_SLIDER);
        m_range.Bind(&m_nRange, 0, 255);
    }
    QWidget* page = GetSafeHwnd();
    auto* column = new QVBoxLayout(page);
    auto* shapes = new QGroupBox("Shape", page);
    auto* grid = new QGridLayout(shapes);
    auto* group = new QButtonGroup(shapes);
    int i = 0;
    for (const ShapeRadio& r : kShapeRadios) {
        QRadioButton* radio = Radio(this, shapes, group, r.id, r.name);
        radio->setToolTip(r.name);
        grid->addWidget(radio, i / 4, i % 4);
        NotifyOnClick(r.id);
        ++i;
    }
    column->addWidget(shapes);

    auto* range = new QHBoxLayout;
    range->addWidget(Label(this, page, IDC_SHAPE_RANGE_LABEL, "Range:"));
    auto* slider = new CReflectSlider(Qt::Horizontal, page);
    slider->setAccessibleName("Range slider");
    SetDlgItem(IDC_SHAPE_RANGE_SLIDER, slider);
    auto* edit = new CReflectEdit(page);
    edit->setAccessibleName("Range:");
    edit->setMaximumWidth(60);
    SetDlgItem(IDC_SHAPE_RANGE_EDIT, edit);
    auto* spin = new CReflectSpin(page);
    spin->setAccessibleName("Range spin");
    spin->setMaximumWidth(22);
    SetDlgItem(IDC_SHAPE_RANGE_SPIN, spin);
    QCheckBox* rangeCheck = Check(this, page, IDC_SHAPE_RANGE_CHECK, "Continuous");
    rangeCheck->hide();
    range->addWidget(slider, 1);
    range->addWidget(edit);
    range->addWidget(spin);
    column->addLayout(range);

    auto* file = new QGridLayout;
    file->addWidget(Label(this, page, IDC_SHAPE_FILE_LABEL, "Shape File:"), 0, 0);
    auto* path = new CQuorvexEdit(page);
    path->setAccessibleName("Shape File:");
    path->EnableFileBrowseButton("png", GetImageTypeFilter(0));
    path->SetCategoryFolder(IDS_SHAPE_CATEGORY);
    SetDlgItem(IDC_SHAPE_FILE, path);
    file->addWidget(path, 0, 1);
    auto* preview = new CPreviewButton(page);
    preview->setAccessibleName("Shape preview");
    preview->setMinimumSize(96, 96);
    SetDlgItem(IDC_SHAPE_PREVIEW, preview);
    file->addWidget(preview, 1, 1, Qt::AlignLeft);
    column->addLayout(file);
    column->addStretch(1);
    QObject::connect(path, &QLineEdit::textChanged, page, [this] { OnShapeFileChanged(); });

    const BOOL result = CPageInput::OnInitDialog();
    LoadShapePreview();
    return result;
}

void CPageInputShape::DoDataExchange(CDataExchange* pDX)
{
    CShapeOptions* o = Options();
    if (!o)
        return;
    if (pDX->m_bSaveAndValidate) {
        o->ShapeType = qMax(0, TickedRadio(this, SHAPE_RADIO_IDS));
    } else {
        TickRadio(this, SHAPE_RADIO_IDS, o->ShapeType >= 1 && o->ShapeType <= 7 ? o->ShapeType : 0);
        m_nRange = o->SelectStyle.SelectNumber;
    }
    m_range.DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate && !pDX->m_bFailed)
        o->SelectStyle.SelectNumber = int(m_nRange);
    DDX_Text(pDX, IDC_SHAPE_FILE, o->SelectStyle.m_strExternalFile);
}

void CPageInputShape::UpdateControls()
{
    const int ticked = TickedRadio(this, SHAPE_RADIO_IDS);
    EnableControls(this,
                   {IDC_SHAPE_RANGE_SLIDER, IDC_SHAPE_RANGE_SPIN, IDC_SHAPE_RANGE_EDIT,
                    IDC_SHAPE_RANGE_CHECK, IDC_SHAPE_RANGE_LABEL},
                   ticked == 6);
    EnableControls(this, {IDC_SHAPE_PREVIEW, IDC_SHAPE_FILE, IDC_SHAPE_FILE_LABEL}, ticked == 7);
}

void CPageInputShape::OnShapeFileChanged()
{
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
    o->SelectStyle.m_strExternalFile = *path;
    LoadShapePreview();
    UpdateData(FALSE);
    return 0;
}
