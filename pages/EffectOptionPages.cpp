/*
 * Builds the option pages of the image effects and carries values between their controls and the
 * filter's processor. Each page describes its controls and bindings in Rows, which the shared
 * OnInitDialog turns into a window. Resize, border, 3D frame, watermark, perspective, skew and
 * edge pages bind straight to fields of the current processor. Fill grid, magic frame, shadow and
 * motion blur pages copy the settings into members in SetOption and install a new processor from
 * CreateProcessor after a successful save. While values are being shown, a flag in the shared base
 * holds back the edits' change notices, until a posted message clears it.
 */
#include "pages/EffectOptionPages.h"

#include "controls/COutputBar.h"
#include "controls/CQuorvexEdit.h"
#include "controls/Ids.h"
#include "controls/PreviewButtons.h"
#include "controls/ReflectControls.h"
#include "effects/Blur.h"
#include "effects/FillGrid.h"
#include "effects/GlowShadow.h"
#include "effects/Ids.h"
#include "effects/Resize.h"
#include "effects/FCPixelClip.h"
#include "effects/SkewRotate.h"
#include "effects/Watermark.h"
#include "filters/EffectDescriptors.h"
#include "filters/EdgeEffect.h"
#include "filters/Frames.h"
#include "pages/Ids.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/WindowMessages.h"
#include "platform/codecs/CxImage.h"
#include "platform/pack/CBCGPButton.h"
#include "resources/StringTable.h"
#include "settings/ImageFileTypeTable.h"

#include <algorithm>

using namespace pages_ids;

namespace {

// One row per value group, in the order edit, spin, slider. AddGroup picks the row by the group's
// index, so a page has room for three groups, 0 to 2.
constexpr int kEffectGroupIds[3][3] = {{IDC_GROUP1_EDIT, IDC_GROUP1_SPIN, IDC_GROUP1_SLIDER},
                                 {IDC_GROUP2_EDIT, IDC_GROUP2_SPIN, IDC_GROUP2_SLIDER},
                                 {IDC_GROUP3_EDIT, IDC_GROUP3_SPIN, IDC_GROUP3_SLIDER}};
constexpr UINT kAutomatic = 15260;
constexpr UINT kOtherColors = 15261;
// Posted after the values were shown.
constexpr UINT WM_PAGE_SHOWED_VALUES = 0x8000 + 0x51A;
constexpr UINT IDS_PERSPECTIVE = 33140;
constexpr UINT IDS_SKEW = 33141;
constexpr UINT IDS_EDGE_EFFECT = 33138;

// A colour reference (red lowest) and a processor colour (blue lowest, alpha highest) differ in
// the order of red and blue; the processors draw opaque.
DWORD ProcessorColour(COLORREF c)
{
    // For example RGB(0x11, 0x22, 0x33) is the reference 0x00332211 and becomes 0xFF112233: red
    // moves up 16 bits, green stays and blue moves down 16 bits.
    return 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}
COLORREF ReferenceColour(DWORD c)
{
    // The inverse swap, which drops the alpha: 0xFF112233 gives 0x00332211 again.
    return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

// The picture of a path for a thumbnail: none for an empty path or one that gives no picture.
std::unique_ptr<CxImage> LoadThumbnail(const QString& path)
{
    if (path.isEmpty())
        return nullptr;
    auto image = std::make_unique<CxImage>(path.toStdString(), DWORD(GetImageTypeFromPath(path)));
    // The move is needed because the pointer is an operand of the conditional and not the plain
    // returned name, and a unique_ptr cannot be copied. A picture that is not valid is freed here.
    return image->IsValid() ? std::move(image) : nullptr;
}

// The picture path edit: it browses image files in the category folder given; a typed or
// browsed change reaches the page as EN_CHANGE.
kit::Control PicturePathEdit(const QString& name, UINT categoryFolder)
{
    return kit::Custom<CQuorvexEdit>(IDC_EFFECT_IMAGE_PATH, name)
        .Setup([categoryFolder](CQuorvexEdit* edit) {
            edit->EnableFileBrowseButton("png", GetImageTypeFilter(0));
            edit->SetCategoryFolder(categoryFolder);
        });
}

// Exchanges a path kept as UTF-8 with the path edit.
kit::Binding PathText(std::function<std::string*()> field)
{
    return kit::Exchange([field](CDataExchange* pDX, int id) {
        // The field is asked for at each exchange, so the binding keeps no pointer into a
        // processor that may have been replaced since the row was built. A null field skips the
        // exchange and leaves the edit as it is.
        std::string* f = field ? field() : nullptr;
        if (!f)
            return;
        QString text = QString::fromStdString(*f);
        DDX_Text(pDX, id, text);
        // Only a save writes back; showing leaves the stored path untouched.
        if (pDX->m_bSaveAndValidate)
            *f = text.toStdString();
    });
}

bool IsPathChange(WPARAM wParam)
{
    return LOWORD(wParam) == IDC_EFFECT_IMAGE_PATH && HIWORD(wParam) == EN_CHANGE;
}

void RepaintItem(CWnd& page, int id)
{
    if (QWidget* w = page.GetDlgItem(id))
        w->update();
}

} // namespace

// --- shared -------------------------------------------------------------------------------------

void AddAnchorRadios(kit::Table& rows, int firstId, kit::Binding anchor, std::function<void()> changed)
{
    // The nine anchors in reading order: the column is the index % 3, the row the index / 3.
    static const char* const kAnchors[9] = {"Top left", "Top", "Top right", "Left", "Centre",
                                            "Right", "Bottom left", "Bottom", "Bottom right"};
    rows.push_back(kit::Group("Position"));
    for (int i = 0; i < 9; ++i) {
        // The ids must be nine consecutive numbers from firstId. Index 5, for example, is "Right"
        // and lands in row 5 / 3 = 1, column 5 % 3 = 2.
        kit::Control radio = kit::Radio(firstId + i, kAnchors[i]).At(i / 3, i % 3).Action(changed);
        // One binding serves the whole group and sits on its first radio. It is moved from here,
        // so it cannot be handed to a second one.
        if (i == 0)
            radio.Bind(std::move(anchor));
        rows.push_back(std::move(radio));
    }
    rows.push_back(kit::End());
}

template <class Base> BOOL CPageFilterWithOptions<Base>::OnInitDialog()
{
    // The derived page supplies the table. The controls are built before the base's set-up runs,
    // so that step already finds them in the page.
    kit::Table rows = Rows();
    // Takes up the spare height, so the rows stay together at the top.
    rows.push_back(kit::Stretch());
    kit::Build(this, std::move(rows));
    // The page's own controls stand where the banner of a filter without options would.
    return CPageFilter::OnInitDialog();
}

template <class Base> BOOL CPageFilterWithOptions<Base>::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The colour buttons have no action of their own. ColourButton records their ids, and a click
    // on one of them is reported here as a change of the options; other commands go on to the
    // base.
    if (HIWORD(wParam) == BN_CLICKED &&
        std::find(m_colourIds.begin(), m_colourIds.end(), int(LOWORD(wParam))) != m_colourIds.end()) {
        this->OnOptionChanged();
        return TRUE;
    }
    return Base::OnCommand(wParam, lParam);
}

template <class Base>
LRESULT CPageFilterWithOptions<Base>::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Ends the interval that DoDataExchange opened. Posted messages arrive in the order they were
    // posted, so the edits' notices from showing the values have been dropped by the time this one
    // comes.
    if (message == WM_PAGE_SHOWED_VALUES) {
        m_showingValues = false;
        return 1;
    }
    // A notice caused by showing a value is not a change by the user. Passed on, it would be
    // treated as an edit and could write half-shown settings back to the filter.
    if (message == controls::WM_REFLECT_EDIT_CHANGED && m_showingValues)
        return 1;
    return Base::WindowProc(message, wParam, lParam);
}

// Moves no values itself. When values are shown it makes WindowProc ignore the edits' notices
// until the posted message arrives; when they are saved it does nothing. Pages that override it
// call it first, in both directions.
template <class Base> void CPageFilterWithOptions<Base>::DoDataExchange(CDataExchange* pDX)
{
    // The notices the edits posted while taking the values come before this one.
    if (!pDX->m_bSaveAndValidate) {
        m_showingValues = true;
        this->PostMessage(WM_PAGE_SHOWED_VALUES);
    }
}

// Adds one number as a label with an edit, a spin and a slider that move together. The group
// object works on a long, while the effects keep an int, so m_values holds a working copy between
// the two. Only the edit carries a binding, and it exchanges the whole group.
template <class Base>
void CPageFilterWithOptions<Base>::AddGroup(kit::Table& rows, int index, const QString& label,
                                            long low, long high, std::function<int*()> field)
{
    // The binding below captures this element and its value by reference. Both belong to the page,
    // so they must stay in place for as long as the page's controls can be exchanged.
    EditSpinSlider& group = m_groups[size_t(index)];
    long& value = m_values[size_t(index)];
    group.SetControlIds(kEffectGroupIds[index][0], kEffectGroupIds[index][1], kEffectGroupIds[index][2]);
    group.Bind(&value, low, high);
    // The accessible names come from the label: "Width:" gives "Width" for the edit, "Width spin"
    // and "Width slider" for the others.
    const QString name = kit::PlainCaption(label).remove(':').trimmed();
    rows.push_back(kit::Label(label));
    rows.push_back(kit::Custom<CReflectEdit>(group.m_nEditId, name).Beside().MaxWidth(60).Bind(
        kit::Exchange([&group, &value, field](CDataExchange* pDX, int) {
            int* f = field ? field() : nullptr;
            if (!f)
                return;
            // When showing, the working copy is loaded before the group's exchange, which takes
            // the number from it.
            if (!pDX->m_bSaveAndValidate)
                value = *f;
            group.DoDataExchange(pDX);
            // A number that fails validation leaves the stored field as it was. The working copy
            // is narrowed back to int only after a good exchange.
            if (pDX->m_bSaveAndValidate && !pDX->m_bFailed)
                *f = int(value);
        })));
    rows.push_back(kit::Custom<CReflectSpin>(group.m_nSpinId, name + " spin").Beside().MaxWidth(22));
    rows.push_back(kit::Custom(group.m_nSliderId, [](QWidget* parent) -> QWidget* {
        return new CReflectSlider(Qt::Horizontal, parent);
    }, name + " slider").Beside().Width(160));
}

// Adds a colour button and notes its id for OnCommand. The field returns where the colour is kept,
// or null when there is nothing to edit. Swapped says that the field holds a processor colour,
// with red and blue exchanged and an alpha, instead of a colour reference.
template <class Base>
kit::Control CPageFilterWithOptions<Base>::ColourButton(int id, const QString& name, COLORREF automatic,
                                                        std::function<DWORD*()> field, bool swapped)
{
    m_colourIds.push_back(id);
    return kit::Custom<CBCGPColorButton>(id, name)
        .Setup([automatic](CBCGPColorButton* button) {
            button->EnableAutomaticButton(LoadStringText(kAutomatic), automatic);
            button->EnableOtherButton(LoadStringText(kOtherColors));
            button->SetColumnsNumber(10);
            button->SetColor(CLR_AUTOMATIC);
        })
        .Bind(kit::Exchange([this, id, field, swapped](CDataExchange* pDX, int) {
            // The button is looked up by id at exchange time, because it does not exist yet when
            // the row is described.
            CBCGPColorButton* button = Colour(id);
            DWORD* f = field ? field() : nullptr;
            if (!button || !f)
                return;
            if (pDX->m_bSaveAndValidate) {
                COLORREF c = button->GetColor();
                // CLR_AUTOMATIC is a marker and not a colour, so the button's automatic colour is
                // stored in its place. With black as automatic and swapped set, the field becomes
                // 0xFF000000.
                if (c == CLR_AUTOMATIC)
                    c = button->GetAutomaticColor();
                *f = swapped ? ProcessorColour(c) : c;
            } else {
                // The opposite conversion to the save above; the two must change together, or red
                // and blue would trade places at each round trip.
                button->SetColor(swapped ? ReferenceColour(*f) : *f);
            }
        }));
}

template <class Base> CBCGPColorButton* CPageFilterWithOptions<Base>::Colour(int id) const
{
    return dynamic_cast<CBCGPColorButton*>(this->GetDlgItem(id));
}

// The template's members are defined in this source file, so other files can link only to the
// instances named here. A page with a further base class needs its own line.
template class CPageFilterWithOptions<CPageFilter>;
template class CPageFilterWithOptions<CPageFilterNoOptionsImage>;

CPageFilterImageOptions::CPageFilterImageOptions(UINT nIDTemplate, UINT nIDCaption)
    : CPageFilterWithOptions(nIDTemplate, nIDCaption)
{
}

// Takes label and range of a group from the effect's descriptor, so they are not repeated in the
// pages. The index counts number parameters only: with the kinds number, other, number, index 1
// finds the third parameter. The same index chooses the control ids in AddGroup. An unknown effect
// or an index past the last number adds no row.
void CPageFilterImageOptions::AddEffectGroup(kit::Table& rows, int index, std::function<int*()> field,
                                             int effectId)
{
    // An effectId of 0 stands for the page's own EffectId.
    const EffectDescriptor* effect = FindEffect(effectId ? effectId : EffectId);
    int seen = 0;
    if (effect)
        for (const EffectParam& param : effect->params)
            if (param.kind == EffectParamKind::Number && seen++ == index) {
                AddGroup(rows, index, param.label, param.low, param.high, std::move(field));
                return;
            }
}

// --- resize -------------------------------------------------------------------------------------

CPageFilterImgSize::CPageFilterImgSize() : CPageFilterImageOptions(IDD_FILTER_RESIZE, IDD_FILTER_RESIZE)
{
    // The base gets a dialog id for both arguments, so the effect id has to be set separately.
    EffectId = effectid::Resize;
}

BOOL CPageFilterImgSize::OnInitDialog()
{
    const BOOL result = CPageFilterImageOptions::OnInitDialog();
    // Set only after the base has finished, so text put into the edits during the set-up does not
    // count as a change. The lambda in Rows reads this flag at each notice.
    initialised = TRUE;
    return result;
}

kit::Table CPageFilterImgSize::Rows()
{
    kit::Of<FCPixelSize> o([this] { return Processor<FCPixelSize>(); });
    // Changes notify only once the page has shown its values.
    auto changed = [this] {
        if (initialised)
            OnOptionChanged();
    };
    auto edited = [changed](QLineEdit* edit) {
        // QLineEdit emits textChanged for text set by the program as well as for typing, which is
        // why the handler checks the initialised flag. The edit is the connection's context, so
        // the connection ends with it.
        QObject::connect(edit, &QLineEdit::textChanged, edit, changed);
    };
    // The five mode radios form one choice, bound on the first of them only. Their order in this
    // table therefore matters, although other controls stand between them.
    return {
        kit::Radio(IDC_RESIZE_FACTOR, "Scale Factor").Bind(kit::Choice(o(&FCPixelSize::m_nMode))).Action(changed),
        kit::Combo(IDC_RESIZE_PRESET, {"500%", "400%", "300%", "200%", "100%", "75%", "50%", "33%", "20%"},
                   "Scale factor").Beside().Bind(kit::Index(o(&FCPixelSize::m_nPreset))).Action(changed),
        kit::Radio(IDC_RESIZE_PERCENT, "Scale by &percentage(%)").Action(changed),
        kit::Label("&W").Beside(),
        kit::Edit(IDC_RESIZE_WIDTH_PERCENT).Beside().MaxWidth(60)
            .Bind(kit::Number(o(&FCPixelSize::m_nWidthPercent))).Setup(edited),
        kit::Label("&H").Beside(),
        kit::Edit(IDC_RESIZE_HEIGHT_PERCENT).Beside().MaxWidth(60)
            .Bind(kit::Number(o(&FCPixelSize::m_nHeightPercent))).Setup(edited),
        kit::Radio(IDC_RESIZE_BY_WIDTH, "Scale to w&idth(Pixel)").Action(changed),
        kit::Label("&W").Beside(),
        kit::Edit(IDC_RESIZE_WIDTH_PIXELS).Beside().MaxWidth(60)
            .Bind(kit::Number(o(&FCPixelSize::m_nByWidth))).Setup(edited),
        kit::Radio(IDC_RESIZE_BY_HEIGHT, "Scale to h&eight(Pixel)").Action(changed),
        kit::Label("&H").Beside(),
        kit::Edit(IDC_RESIZE_HEIGHT_PIXELS).Beside().MaxWidth(60)
            .Bind(kit::Number(o(&FCPixelSize::m_nByHeight))).Setup(edited),
        kit::Radio(IDC_RESIZE_FIXED, "Specific &size (Pixel)").Action(changed),
        kit::Label("&W").Beside(),
        kit::Edit(IDC_RESIZE_FIXED_WIDTH).Beside().MaxWidth(60)
            .Bind(kit::Number(o(&FCPixelSize::m_nFixedWidth))).Setup(edited),
        kit::Label("&H").Beside(),
        kit::Edit(IDC_RESIZE_FIXED_HEIGHT).Beside().MaxWidth(60)
            .Bind(kit::Number(o(&FCPixelSize::m_nFixedHeight))).Setup(edited),
        kit::Check(IDC_RESIZE_KEEP_ASPECT, "&Keep aspect ratio")
            .Bind(kit::Checked(o(&FCPixelSize::m_nKeepAspect))).Action(changed),
        kit::Check(IDC_RESIZE_SMOOTH, "&Use smooth scaling")
            .Bind(kit::Checked(o(&FCPixelSize::m_nSmooth))).Action(changed),
    };
}

// --- fill grid ----------------------------------------------------------------------------------

CPageFilterImageFillGrid::CPageFilterImageFillGrid()
    : CPageFilterImageOptions(UINT(effectid::FillGrid), UINT(effectid::FillGrid))
{
}

void CPageFilterImageFillGrid::SetOption(CFilter* filter)
{
    // The base comes first so that the lookup below sees the filter just given. A filter without a
    // fill grid processor leaves the members at their former values.
    CPageFilterImageOptions::SetOption(filter);
    if (auto* grid = Processor<FCPixelFillGridEx>()) {
        width = grid->GetCell();
        opacity = grid->GetAlpha();
        colour1 = grid->GetColor1();
        colour2 = grid->GetColor2();
    }
}

BOOL CPageFilterImageFillGrid::OnInitDialog()
{
    // The controls must exist before the change is reported below.
    const BOOL result = CPageFilterImageOptions::OnInitDialog();
    // A page shown for the first time writes its values into the filter at once.
    OnOptionChanged();
    return result;
}

kit::Table CPageFilterImageFillGrid::Rows()
{
    // The members filled by SetOption are bound here, not the processor's own fields. The width is
    // limited to 1 to 10000, so a cell is at least one pixel wide.
    kit::Table rows = {
        kit::Label("Width:"),
        kit::Edit(IDC_GRID_WIDTH).Beside().MaxWidth(60).Bind(kit::Number(width, 1, 10000)),
        kit::Label("Pixel").Beside(),
    };
    AddEffectGroup(rows, 0, [this] { return &opacity; });
    rows.push_back(ColourButton(IDC_FIRST_COLOR, "First color", RGB(0, 0, 0), [this] { return &colour1; }));
    rows.push_back(ColourButton(IDC_SECOND_COLOR, "Second color", RGB(255, 255, 255), [this] { return &colour2; })
                       .Beside());
    return rows;
}

void CPageFilterImageFillGrid::DoDataExchange(CDataExchange* pDX)
{
    CPageFilterImageOptions::DoDataExchange(pDX);
    // A save swaps the processor for a new one made from the members, so the bindings must have
    // filled them by now. It happens only when validation succeeded and the filter already holds a
    // fill grid, so another effect's processor is not overwritten.
    if (pDX->m_bSaveAndValidate && !pDX->m_bFailed)
        if (CFilterImage* filter = GetImageFilter(); filter && Processor<FCPixelFillGridEx>())
            filter->SetProcessor(CreateProcessor());
}

std::unique_ptr<FCSinglePixelProcessBase> CPageFilterImageFillGrid::CreateProcessor()
{
    return std::make_unique<FCPixelFillGridEx>(colour1, colour2, width, opacity);
}

// --- border -------------------------------------------------------------------------------------

CPageFilterImageGradientFrame::CPageFilterImageGradientFrame()
    : CPageFilterImageOptions(UINT(effectid::Border), UINT(effectid::Border))
{
}

BOOL CPageFilterImageGradientFrame::OnInitDialog()
{
    const BOOL result = CPageFilterImageOptions::OnInitDialog();
    // As on the fill grid page, the first showing reports the values at once, after the controls
    // have been made.
    OnOptionChanged();
    return result;
}

kit::Table CPageFilterImageGradientFrame::Rows()
{
    using Frame = FCPixelFillGradientFrameEx;
    // The outside and side flags are members of the pattern frame class, which the gradient frame
    // extends; hence the lookup for one type serves bindings written for the other.
    kit::Of<FCPixelPatternFrameEx> o([this] { return Processor<Frame>(); });
    // Turns a member pointer into a function that finds the field in the current processor, or
    // returns null when the filter holds no gradient frame. The exchanges skip a null field. The
    // second helper below does the same for int members.
    auto colour = [this](auto member) {
        return [this, member]() -> DWORD* {
            Frame* f = Processor<Frame>();
            return f ? &(f->*member) : nullptr;
        };
    };
    auto field = [this](auto member) {
        return [this, member]() -> int* {
            Frame* f = Processor<Frame>();
            return f ? &(f->*member) : nullptr;
        };
    };
    auto changed = [this] { OnOptionChanged(); };
    kit::Table rows = {
        kit::Combo(IDC_FRAME_STYLE, {"Plain Border", "Gradient Border", "3D Border", "Fade Border"}, "Border style")
            .Bind(kit::Index(kit::Place<int>(field(&Frame::m_nStyle)))).Action(changed),
        kit::Label("&Main Color:"),
        ColourButton(IDC_FIRST_COLOR, "Main Color", RGB(0xC0, 0xC0, 0xC0), colour(&Frame::m_crColor1)).Beside(),
        kit::Label("&Second Color:"),
        ColourButton(IDC_SECOND_COLOR, "Second Color", RGB(255, 255, 255), colour(&Frame::m_crColor2)).Beside(),
        kit::Label("&Third Color:"),
        ColourButton(IDC_THIRD_COLOR, "Third Color", RGB(0x80, 0x80, 0x80), colour(&Frame::m_crColor3)).Beside(),
    };
    // Slots 0, 1 and 2 take opacity, width and shadow width. RefreshControls relies on the shadow
    // width being in slot 2.
    AddEffectGroup(rows, 0, field(&Frame::m_nAlpha));
    AddEffectGroup(rows, 1, field(&Frame::m_nWidth));
    AddEffectGroup(rows, 2, field(&Frame::m_nShadowWidth));
    // The four side boxes are hidden but still bound, so their flags pass through each exchange
    // with the other values. They have no action, as nobody can click them.
    rows.insert(rows.end(), {
        kit::Check(IDC_FRAME_OUTSIDE, "&Place border outside of image")
            .Bind(kit::Checked(o(&FCPixelPatternFrameEx::m_nOutside))).Action(changed),
        kit::Check(IDC_SIDE_FIRST, "Left").Hidden().Bind(kit::Checked(o(&FCPixelPatternFrameEx::m_nLeft))),
        kit::Check(IDC_SIDE_SECOND, "Top").Hidden().Bind(kit::Checked(o(&FCPixelPatternFrameEx::m_nTop))),
        kit::Check(IDC_SIDE_THIRD, "Right").Hidden().Bind(kit::Checked(o(&FCPixelPatternFrameEx::m_nRight))),
        kit::Check(IDC_SIDE_FOURTH, "Bottom").Hidden().Bind(kit::Checked(o(&FCPixelPatternFrameEx::m_nBottom))),
    });
    return rows;
}

// Enables the controls that the border style uses. Style 0 (plain) and 3 (fade) use the main
// colour alone, 1 (gradient) adds the second colour, and 2 (3D) uses all three and the shadow
// width.
void CPageFilterImageGradientFrame::RefreshControls()
{
    auto* frame = Processor<FCPixelFillGradientFrameEx>();
    // A style outside 0 to 3, a missing processor or a page without a window leaves the controls
    // as they are.
    if (!frame || frame->m_nStyle < 0 || frame->m_nStyle > 3 || !GetSafeHwnd())
        return;
    const int style = frame->m_nStyle;
    const auto enable = [this](int id, bool on) {
        if (QWidget* w = GetDlgItem(id))
            w->setEnabled(on);
    };
    enable(IDC_FIRST_COLOR, true);
    enable(IDC_SECOND_COLOR, style == 1 || style == 2);
    enable(IDC_THIRD_COLOR, style == 2);
    // Row 2 holds the edit, spin and slider of the shadow width, so the three are switched
    // together.
    for (int id : kEffectGroupIds[2])
        enable(id, style == 2);
}

// --- 3D frame -----------------------------------------------------------------------------------

CPageFilterImage3DFrame::CPageFilterImage3DFrame()
    : CPageFilterImageOptions(UINT(effectid::Frame3D), UINT(effectid::Frame3D))
{
}

// Defined here, where the picture class is complete, because freeing the thumbnail needs its full
// definition.
CPageFilterImage3DFrame::~CPageFilterImage3DFrame() = default;

kit::Table CPageFilterImage3DFrame::Rows()
{
    using Frame = FCPixelPatternFrameEx;
    kit::Of<Frame> o([this] { return Processor<Frame>(); });
    auto changed = [this] { OnOptionChanged(); };
    kit::Table rows = {
        kit::Label("Frame:"),
        PicturePathEdit("Frame", IDS_FRAME_CATEGORY).Beside().Bind(PathText([this]() -> std::string* {
            Frame* f = Processor<Frame>();
            return f ? &f->m_strPath : nullptr;
        })),
    };
    AddEffectGroup(rows, 0, [this]() -> int* {
        Frame* f = Processor<Frame>();
        return f ? &f->m_nAlpha : nullptr;
    });
    rows.insert(rows.end(), {
        kit::Check(IDC_FRAME_OUTSIDE, "&Place outside").Bind(kit::Checked(o(&Frame::m_nOutside))).Action(changed),
        kit::Check(IDC_SIDE_FIRST, "Left").Hidden().Bind(kit::Checked(o(&Frame::m_nLeft))),
        kit::Check(IDC_SIDE_SECOND, "Top").Hidden().Bind(kit::Checked(o(&Frame::m_nTop))),
        kit::Check(IDC_SIDE_THIRD, "Right").Hidden().Bind(kit::Checked(o(&Frame::m_nRight))),
        kit::Check(IDC_SIDE_FOURTH, "Bottom").Hidden().Bind(kit::Checked(o(&Frame::m_nBottom))),
        kit::Custom<CPreviewButton>(IDC_FRAME_THUMBNAIL, "Frame thumbnail").Span(4).Align(Qt::AlignLeft)
            .Setup([](CPreviewButton* b) { b->setMinimumSize(160, 64); }),
    });
    return rows;
}

BOOL CPageFilterImage3DFrame::OnInitDialog()
{
    const BOOL result = CPageFilterImageOptions::OnInitDialog();
    RefreshControls();
    return result;
}

BOOL CPageFilterImage3DFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A typed path and a browsed one both arrive this way, so one test covers both.
    if (IsPathChange(wParam)) {
        OnOptionChanged();
        return TRUE;
    }
    return CPageFilterImageOptions::OnCommand(wParam, lParam);
}

void CPageFilterImage3DFrame::DoDataExchange(CDataExchange* pDX)
{
    CPageFilterImageOptions::DoDataExchange(pDX);
    // Runs for showing and for saving alike, so the thumbnail follows a new path in either
    // direction.
    auto* frame = Processor<FCPixelPatternFrameEx>();
    m_thumbnail = frame ? LoadThumbnail(QString::fromStdString(frame->m_strPath)) : nullptr;
    // The page owns the picture and the button gets a plain pointer, so the button is told as soon
    // as the old picture has been replaced. With an empty or unreadable path the pointer is null.
    if (auto* button = dynamic_cast<CPreviewButton*>(GetDlgItem(IDC_FRAME_THUMBNAIL)))
        button->SetImage(m_thumbnail.get());
}

void CPageFilterImage3DFrame::RefreshControls()
{
    RepaintItem(*this, IDC_FRAME_THUMBNAIL);
}

// --- watermark ----------------------------------------------------------------------------------

CPageFilterImageFillPattern::CPageFilterImageFillPattern()
    : CPageFilterImageOptions(UINT(effectid::Watermark), IDS_WATERMARK_CAPTION)
{
}

CPageFilterImageFillPattern::~CPageFilterImageFillPattern() = default;

kit::Table CPageFilterImageFillPattern::Rows()
{
    using Pattern = FCPixelFillPatternEx;
    kit::Of<Pattern> o([this] { return Processor<Pattern>(); });
    auto changed = [this] { OnOptionChanged(); };
    kit::Table rows = {
        kit::Label("Watermark:"),
        PicturePathEdit("Watermark", IDS_FRAME_CATEGORY).Beside().Bind(PathText([this]() -> std::string* {
            Pattern* p = Processor<Pattern>();
            return p ? &p->m_strPath : nullptr;
        })),
    };
    // The page's effect id is its caption's; the group is the watermark effect's.
    AddEffectGroup(
        rows, 0,
        [this]() -> int* {
            Pattern* p = Processor<Pattern>();
            return p ? &p->m_nAlpha : nullptr;
        },
        effectid::Watermark);
    rows.push_back(kit::Check(IDC_WATERMARK_TEXTURE, "Only Texture")
                       .Bind(kit::Exchange([this](CDataExchange* pDX, int id) {
                           Pattern* p = Processor<Pattern>();
                           if (!p)
                               return;
                           // DDX_Check works on an int, so the flag goes through a local. When
                           // showing, the local is unchanged and the write below stores the same
                           // value again.
                           int on = p->m_bOnlyTexture ? 1 : 0;
                           DDX_Check(pDX, id, on);
                           p->m_bOnlyTexture = on != 0;
                       }))
                       .Action(changed));
    AddAnchorRadios(rows, IDC_ANCHOR_FIRST, kit::Choice(o(&Pattern::m_nAnchor)), changed);
    rows.insert(rows.end(), {
        kit::Group("Layout"),
            kit::Radio(IDC_LAYOUT_NORMAL, "Normal").Bind(kit::Choice(o(&Pattern::m_nPlacement))).Action(changed),
            kit::Radio(IDC_LAYOUT_TILED, "Tiled").Beside().Action(changed),
            kit::Radio(IDC_LAYOUT_STRETCHED, "Stretched").Beside().Action(changed),
            kit::Stretch().Beside(),
        kit::End(),
        kit::Group("Preview"),
            kit::Custom<CDrawnPreviewButton>(IDC_WATERMARK_PREVIEW, "Watermark preview")
                .Setup([this](CDrawnPreviewButton* b) {
                    b->setMinimumSize(160, 120);
                    // The drawing is a callback into the page, so each repaint uses the
                    // processor's settings at that moment; RefreshControls only has to ask for a
                    // repaint.
                    b->SetDrawing([this](CDC& dc, int w, int h) { DrawPreview(dc, w, h); });
                }),
        kit::End(),
    });
    return rows;
}

BOOL CPageFilterImageFillPattern::OnInitDialog()
{
    // Draws the preview only; it belongs to no profile.
    m_preview = std::make_unique<CWatermarkOptions>();
    // The preview object is made before this call because the base builds the button that draws
    // with it.
    const BOOL result = CPageFilterImageOptions::OnInitDialog();
    RefreshControls();
    return result;
}

BOOL CPageFilterImageFillPattern::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (IsPathChange(wParam)) {
        OnOptionChanged();
        return TRUE;
    }
    return CPageFilterImageOptions::OnCommand(wParam, lParam);
}

void CPageFilterImageFillPattern::RefreshControls()
{
    RepaintItem(*this, IDC_WATERMARK_PREVIEW);
}

// Copies anchor, opacity and path into the preview object at each repaint, so no separate step has
// to keep the two in step. It draws nothing before OnInitDialog has made the object, without a
// watermark processor or with an empty path.
void CPageFilterImageFillPattern::DrawPreview(CDC& dc, int width, int height)
{
    auto* pattern = Processor<FCPixelFillPatternEx>();
    if (!m_preview || !pattern)
        return;
    m_preview->Direction = DWORD(pattern->m_nAnchor);
    m_preview->Alpha = pattern->m_nAlpha;
    m_preview->m_strWatermark = QString::fromStdString(pattern->m_strPath);
    if (m_preview->m_strWatermark.isEmpty())
        return;
    // Prepare, Draw and Release go together; Release follows only a Prepare that succeeded.
    if (m_preview->Prepare(&dc, width, height)) {
        m_preview->Draw(&dc, 0, 0);
        m_preview->Release();
    }
}

// --- magic frame --------------------------------------------------------------------------------

CPageFilterImageMagicFrame::CPageFilterImageMagicFrame()
    : CPageFilterImageOptions(UINT(effectid::MagicFrame), UINT(effectid::MagicFrame))
{
}

CPageFilterImageMagicFrame::~CPageFilterImageMagicFrame() = default;

void CPageFilterImageMagicFrame::SetOption(CFilter* filter)
{
    CPageFilterImageOptions::SetOption(filter);
    // The processor's two flags become ints here because the check boxes are bound to ints;
    // CreateProcessor turns them back into flags.
    if (auto* clip = Processor<FCPixelClip>()) {
        path = QString::fromStdString(clip->GetPath());
        opacity = clip->GetAlpha();
        invert = clip->IsInvertPicture() ? 1 : 0;
        maskOnly = clip->IsOnlyMask() ? 1 : 0;
    }
}

kit::Table CPageFilterImageMagicFrame::Rows()
{
    kit::Table rows;
    AddEffectGroup(rows, 0, [this] { return &opacity; });
    // The invert box and the path have no action here. OnCommand handles both, as they also need
    // the thumbnail reloaded.
    rows.insert(rows.end(), {
        kit::Check(IDC_MAGIC_INVERT, "Invert picture").Bind(kit::Checked(invert)),
        kit::Check(IDC_MAGIC_MASK_ONLY, "do not clip, only add mask").Hidden().Bind(kit::Checked(maskOnly))
            .Action([this] { OnOptionChanged(); }),
        kit::Label("File:"),
        PicturePathEdit("File", IDS_SHAPE_CATEGORY).Beside().Bind(kit::Text(path)),
        kit::Custom<CPreviewButton>(IDC_MAGIC_THUMBNAIL, "Mask thumbnail")
            .Setup([](CPreviewButton* b) { b->setMinimumSize(96, 96); }),
    });
    return rows;
}

BOOL CPageFilterImageMagicFrame::OnInitDialog()
{
    return CPageFilterImageOptions::OnInitDialog();
}

BOOL CPageFilterImageMagicFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const bool invertClicked = LOWORD(wParam) == IDC_MAGIC_INVERT && HIWORD(wParam) == BN_CLICKED;
    if (IsPathChange(wParam) || invertClicked) {
        // The change is reported first because ReloadThumbnail reads the path member, which a
        // saving exchange refreshes from the edit.
        OnOptionChanged();
        ReloadThumbnail();
        return TRUE;
    }
    return CPageFilterImageOptions::OnCommand(wParam, lParam);
}

LRESULT CPageFilterImageMagicFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A shell list's item became current: its file is the mask.
    if (message == WM_PREVIEW_ITEM_FOCUSED) {
        if (const auto* item = reinterpret_cast<const QString*>(wParam)) {
            // Keeps at most 520 characters of the path. A null item changes nothing, but the
            // message still counts as handled.
            path = item->left(520);
            // The message may come before the page has a window; then only the member changes.
            // With a window the edit gets the same text, or the next save would read the old path
            // back over the new one.
            if (GetSafeHwnd())
                if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(IDC_EFFECT_IMAGE_PATH)))
                    edit->setText(path);
            ReloadThumbnail();
            OnOptionChanged();
        }
        return 0;
    }
    return CPageFilterImageOptions::WindowProc(message, wParam, lParam);
}

void CPageFilterImageMagicFrame::DoDataExchange(CDataExchange* pDX)
{
    CPageFilterImageOptions::DoDataExchange(pDX);
    // A save replaces the processor, provided the filter already holds a clip. Showing reloads the
    // thumbnail instead, since the path may come from a filter that was just set.
    if (pDX->m_bSaveAndValidate) {
        if (!pDX->m_bFailed)
            if (CFilterImage* filter = GetImageFilter(); filter && Processor<FCPixelClip>())
                filter->SetProcessor(CreateProcessor());
    } else {
        ReloadThumbnail();
    }
}

std::unique_ptr<FCSinglePixelProcessBase> CPageFilterImageMagicFrame::CreateProcessor()
{
    // The mask flag comes before the invert flag, the reverse of the order in which SetOption
    // reads them. Both are converted to bool, so the compiler would not notice a swap.
    return std::make_unique<FCPixelClip>(path.toStdString(), opacity, maskOnly != 0, invert != 0);
}

void CPageFilterImageMagicFrame::ReloadThumbnail()
{
    // The old picture is freed here, so the button gets the new pointer straight afterwards. It is
    // null when the path gives no picture, which clears the thumbnail.
    m_thumbnail = LoadThumbnail(path);
    if (auto* button = dynamic_cast<CPreviewButton*>(GetDlgItem(IDC_MAGIC_THUMBNAIL)))
        button->SetImage(m_thumbnail.get());
    if (QWidget* page = GetSafeHwnd())
        page->update();
    RepaintItem(*this, IDC_MAGIC_THUMBNAIL);
}

// --- add shadow ---------------------------------------------------------------------------------

CPageFilterImageAddShadow::CPageFilterImageAddShadow()
    : CPageFilterImageOptions(UINT(effectid::AddShadow), UINT(effectid::AddShadow))
{
}

void CPageFilterImageAddShadow::SetOption(CFilter* filter)
{
    CPageFilterImageOptions::SetOption(filter);
    // A stored shadow is shown as it is; the first change must not replace it by the defaults.
    if (auto* shadow = Processor<FCPixelAddShadow>()) {
        const ShadowParams& p = shadow->GetShadow();
        smooth = p.nSmooth;
        darkness = p.nAlpha;
        offsetX = p.nOffsetX;
        offsetY = p.nOffsetY;
        colour = p.crColor;
    }
}

kit::Table CPageFilterImageAddShadow::Rows()
{
    kit::Table rows;
    // Slot 0 is the smoothness and slot 1 the darkness; the order must match the effect's number
    // parameters, from which the labels and ranges come.
    AddEffectGroup(rows, 0, [this] { return &smooth; });
    AddEffectGroup(rows, 1, [this] { return &darkness; });
    rows.insert(rows.end(), {
        kit::Label("X"),
        kit::Edit(IDC_SHADOW_X).Beside().MaxWidth(60).Bind(kit::Number(offsetX)),
        kit::Label("Y"),
        kit::Edit(IDC_SHADOW_Y).Beside().MaxWidth(60).Bind(kit::Number(offsetY)),
        ColourButton(IDC_SHADOW_COLOR, "Color Picker", RGB(0x80, 0x80, 0x80), [this] { return &colour; }),
    });
    return rows;
}

void CPageFilterImageAddShadow::DoDataExchange(CDataExchange* pDX)
{
    CPageFilterImageOptions::DoDataExchange(pDX);
    // Asks only for an image filter and not for a shadow already in it, so a save also gives a
    // shadow to a filter that had no processor of this kind.
    if (pDX->m_bSaveAndValidate && !pDX->m_bFailed)
        if (CFilterImage* filter = GetImageFilter())
            filter->SetProcessor(CreateProcessor());
}

std::unique_ptr<FCSinglePixelProcessBase> CPageFilterImageAddShadow::CreateProcessor()
{
    // The colour is the second argument, between smoothness and darkness. Colour and numbers
    // convert into each other silently, so the order needs care.
    return std::make_unique<FCPixelAddShadow>(smooth, colour, darkness, offsetX, offsetY);
}

// --- motion blur --------------------------------------------------------------------------------

CPageFilterImageBlurMotion::CPageFilterImageBlurMotion()
    : CPageFilterImageOptions(UINT(effectid::MotionBlur), UINT(effectid::MotionBlur))
{
}

void CPageFilterImageBlurMotion::SetOption(CFilter* filter)
{
    CPageFilterImageOptions::SetOption(filter);
    if (auto* blur = Processor<FCPixelBlur_Motion>()) {
        // Any direction but left is shown as right.
        direction = blur->GetDirection() == 3 ? 0 : 1;
        width = blur->GetStep();
    }
}

kit::Table CPageFilterImageBlurMotion::Rows()
{
    auto changed = [this] { OnOptionChanged(); };
    kit::Table rows = {
        kit::Group("Position"),
            kit::Radio(IDC_DIRECTION_LEFT, "Left").Bind(kit::Choice(direction)).Action(changed),
            kit::Radio(IDC_DIRECTION_RIGHT, "Right").Beside().Action(changed),
            kit::Stretch().Beside(),
        kit::End(),
    };
    AddEffectGroup(rows, 0, [this] { return &width; });
    return rows;
}

void CPageFilterImageBlurMotion::DoDataExchange(CDataExchange* pDX)
{
    CPageFilterImageOptions::DoDataExchange(pDX);
    // Replaces the processor only when validation succeeded and the filter already holds a motion
    // blur. The new one is built from the two members.
    if (pDX->m_bSaveAndValidate && !pDX->m_bFailed)
        if (CFilterImage* filter = GetImageFilter(); filter && Processor<FCPixelBlur_Motion>())
            filter->SetProcessor(CreateProcessor());
}

std::unique_ptr<FCSinglePixelProcessBase> CPageFilterImageBlurMotion::CreateProcessor()
{
    return std::make_unique<FCPixelBlur_Motion>(direction == 1 ? 4 : 3, width);
}

// --- perspective and skew -----------------------------------------------------------------------

CPageFilterPerspective::CPageFilterPerspective(int effectId)
    : CPageFilterImageOptions(UINT(effectId), effectId == effectid::Skew ? IDS_SKEW : IDS_PERSPECTIVE)
{
    // The caption given to the base is a text id, so the effect id is set here. Rows uses it to
    // choose the processor class and AddEffectGroup to find the parameters.
    EffectId = effectId;
}

kit::Table CPageFilterPerspective::Rows()
{
    const bool skew = EffectId == effectid::Skew;
    // Both processors keep the offsets and the mounted border in the same three fields.
    auto corner = [this, skew](int FCPixelSkewEx::*skewField, int FCPixelPerspectiveEx::*perspectiveField) {
        // Copies the two member pointers, since the arguments of corner are gone when the exchange
        // calls this. The processor is looked up at each call, and the result is null when the
        // filter holds none of the expected class.
        return [=, this]() -> int* {
            if (skew) {
                auto* p = Processor<FCPixelSkewEx>();
                return p ? &(p->*skewField) : nullptr;
            }
            auto* p = Processor<FCPixelPerspectiveEx>();
            return p ? &(p->*perspectiveField) : nullptr;
        };
    };
    kit::Table rows;
    // The horizontal offset takes slot 0 and the vertical one slot 1, for both effects alike.
    AddEffectGroup(rows, 0, corner(&FCPixelSkewEx::m_nHorizontal, &FCPixelPerspectiveEx::m_nHorizontal));
    AddEffectGroup(rows, 1, corner(&FCPixelSkewEx::m_nVertical, &FCPixelPerspectiveEx::m_nVertical));
    auto changed = [this] { OnOptionChanged(); };
    // The choice is bound on "Top" because it is the first radio of the row, although its id is
    // the second side's. The order in the row, not that of the ids, decides which radio carries
    // the binding.
    rows.insert(rows.end(), {
        kit::Group("Mounted border"),
            kit::Radio(IDC_SIDE_SECOND, "Top")
                .Bind(kit::Choice(corner(&FCPixelSkewEx::m_nMode, &FCPixelPerspectiveEx::m_nMode)))
                .Action(changed),
            kit::Radio(IDC_SIDE_FIRST, "Left").Beside().Action(changed),
            kit::Radio(IDC_SIDE_THIRD, "Right").Beside().Action(changed),
            kit::Radio(IDC_SIDE_FOURTH, "Bottom").Beside().Action(changed),
            kit::Stretch().Beside(),
        kit::End(),
    });
    return rows;
}

// --- edge effect --------------------------------------------------------------------------------

CPageFilterEdgeEffect::CPageFilterEdgeEffect()
    : CPageFilterImageOptions(UINT(effectid::EdgeEffect), IDS_EDGE_EFFECT)
{
    // As on the perspective page, the caption is a text id, so AddEffectGroup needs the effect id
    // from here.
    EffectId = effectid::EdgeEffect;
}

kit::Table CPageFilterEdgeEffect::Rows()
{
    kit::Of<FCPixelEdgeEffect> o([this] { return Processor<FCPixelEdgeEffect>(); });
    auto changed = [this] { OnOptionChanged(); };
    kit::Table rows;
    // The tooth width is the page's only group and so uses slot 0; without an edge processor the
    // null result makes the exchange leave it alone.
    AddEffectGroup(rows, 0, [this]() -> int* {
        auto* p = Processor<FCPixelEdgeEffect>();
        return p ? &p->m_nToothWidth : nullptr;
    });
    // The same side ids as on the frame pages, but here the boxes are visible and each click
    // reports a change.
    rows.insert(rows.end(), {
        kit::Group("Position"),
            kit::Check(IDC_SIDE_FIRST, "Left").Bind(kit::Checked(o(&FCPixelEdgeEffect::m_nLeft))).Action(changed),
            kit::Check(IDC_SIDE_SECOND, "Top").Beside().Bind(kit::Checked(o(&FCPixelEdgeEffect::m_nTop))).Action(changed),
            kit::Check(IDC_SIDE_THIRD, "Right").Beside().Bind(kit::Checked(o(&FCPixelEdgeEffect::m_nRight))).Action(changed),
            kit::Check(IDC_SIDE_FOURTH, "Bottom").Beside().Bind(kit::Checked(o(&FCPixelEdgeEffect::m_nBottom))).Action(changed),
            kit::Stretch().Beside(),
        kit::End(),
        kit::Combo(IDC_FRAME_STYLE, {"Sharktooth Edge", "Wave Edge", "Thorn Edge 2", "Saw Edge"}, "Edge style")
            .Bind(kit::Index(o(&FCPixelEdgeEffect::m_nShape))).Action(changed),
        kit::Label("Color:"),
        ColourButton(IDC_FIRST_COLOR, "Color", RGB(0, 0, 0), [this]() -> DWORD* {
            // This colour is kept as a plain reference, so the button is told not to swap red and
            // blue: what it shows is stored unchanged. The cast only fits the field to the pointer
            // type that ColourButton expects.
            auto* p = Processor<FCPixelEdgeEffect>();
            return p ? reinterpret_cast<DWORD*>(&p->m_crColor) : nullptr;
        }, false).Beside(),
    });
    return rows;
}
