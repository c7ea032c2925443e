/*
 * Collects the size, resolution and background of a new image and keeps them in the settings
 * between uses. The constructor fills the dialog's members from the stored values, OnInitDialog
 * builds the controls and ties them to those members, and UpdateData then carries values between
 * the two in either direction. Choosing a preset and pressing OK both begin by reading the
 * controls, and stop there if a value is refused.
 */
#include "editor/CNewDlg.h"

#include "editor/Ids.h"
#include "platform/codecs/DibImage.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/DialogKit.h"
#include "platform/pack/CBCGPButton.h"
#include "platform/registry/AppProfile.h"
#include "platform/registry/OptionFields.h"
#include "resources/StringTable.h"


#include <iterator>

using namespace editor_ids;

namespace {

constexpr int kColourColumns = 10;
// A side may be as long as any picture's; a size whose pixels together pass the picture limit, or
// the free memory, is refused when the image is made, with the limit named.
constexpr int kMaxNewSide = codecs::kMaxPictureSide;
constexpr COLORREF kAutomaticColour = 0xFFFFFF;

struct Preset
{
    const char* name;
    int width, height;
};
// The position in this table is the index in the Preset list, which OnInitDialog fills from it, so
// index 2 is 800 x 600. Custom must stay first, because OnSelectPreset treats index 0 as having no
// size.
const Preset kPresets[] = {{"Custom", 0, 0},
                           {"640 x 480", 640, 480},
                           {"800 x 600", 800, 600},
                           {"1024 x 768", 1024, 768},
                           {"1600 x 1200", 1600, 1200}};

// Read and Write share this one table, so a field is stored and loaded under the same key.
const OptionFields<NewImageSettings>& NewImageFields()
{
    using namespace optionfields;
    using S = NewImageSettings;
    static const OptionFields<S> fields{
        Field(kNewWidth, &S::width),           Field(kNewHeight, &S::height),
        Field(kNewColor, &S::color),           Field(kNewResolution, &S::resolution),
        Field(kNewTransparent, &S::transparent),
    };
    return fields;
}

// The header gives these defaults as plain numbers; changing one without its named constant stops
// the build here.
static_assert(NewImageSettings{}.width == kDefaultNewWidth && NewImageSettings{}.height == kDefaultNewHeight &&
              NewImageSettings{}.color == int(kDefaultNewColor) &&
              NewImageSettings{}.resolution == kDefaultNewResolution);

} // namespace

NewImageSettings NewImageSettings::Read()
{
    NewImageSettings settings;
    NewImageFields().ReadSection(kDocPropertySection, settings);
    return settings;
}

void NewImageSettings::Write() const
{
    NewImageFields().WriteSection(kDocPropertySection, *this);
}

CNewDlg::CNewDlg(CWnd* pParent) : CDlgSkin(IDD_NEW_IMAGE, pParent)
{
    // The dialog opens on Custom even when the stored size matches a preset, since m_nPreset isn't
    // derived from it.
    const NewImageSettings stored = NewImageSettings::Read();
    m_nWidth = stored.width;
    m_nHeight = stored.height;
    m_nResolution = stored.resolution;
    m_nTransparent = stored.transparent;
    m_crColor = COLORREF(stored.color);
}

BOOL CNewDlg::OnInitDialog()
{
    QWidget* dlg = GetSafeHwnd();
    dlg->setWindowTitle(QStringLiteral("New"));
    QStringList presets;
    for (const Preset& p : kPresets)
        presets << p.name;
    kit::Build(this, {
        kit::Label("Preset:"),
        kit::Combo(IDC_NEW_PRESET, presets, "Preset").Beside().Bind(kit::Index(m_nPreset))
            .Action([this] { OnSelectPreset(); }),
        kit::Label("Width:"),
        kit::Edit(IDC_NEW_WIDTH).Beside().Bind(kit::Number(m_nWidth, kMinNewSide, kMaxNewSide)),
        kit::Label("Height:"),
        kit::Edit(IDC_NEW_HEIGHT).Beside().Bind(kit::Number(m_nHeight, kMinNewSide, kMaxNewSide)),
        kit::Label("Resolution:"),
        kit::Edit(IDC_NEW_RESOLUTION).Beside().Bind(kit::Number(m_nResolution, kMinNewResolution, kMaxNewResolution)),
        kit::Panel(),
            kit::Radio(IDC_NEW_COLOUR_KIND, "Color").Bind(kit::Choice(m_nTransparent)),
            kit::Custom<CBCGPColorButton>(IDC_NEW_CANVAS_COLOUR, "Canvas Color").Beside()
                .Setup([](CBCGPColorButton* colour) {
                    colour->EnableAutomaticButton(LoadStringText(IDS_AUTOMATIC_COLOUR), kAutomaticColour);
                    colour->EnableOtherButton(LoadStringText(IDS_OTHER_COLOURS));
                    colour->SetColumnsNumber(kColourColumns);
                }),
            kit::Radio(IDC_NEW_TRANSPARENT_KIND, "Transparent").Beside(),
            kit::Stretch().Beside(),
        kit::End(),
        kit::Buttons(kit::Ok | kit::Cancel),
    });
    return CDlgSkin::OnInitDialog();
}

void CNewDlg::DoDataExchange(CDataExchange* pDX)
{
    // The colour after the table's rows (exchanged before this).
    if (pDX->m_bFailed)
        return;
    // The colour button has no binding in the table, so it is exchanged by hand. For the automatic
    // choice the button reports the marker CLR_AUTOMATIC, which is replaced by the actual
    // automatic colour so that m_crColor holds a real colour.
    if (auto* colour = dynamic_cast<CBCGPColorButton*>(GetDlgItem(IDC_NEW_CANVAS_COLOUR))) {
        if (!pDX->m_bSaveAndValidate)
            colour->SetColor(m_crColor);
        else if (colour->GetColor() == CLR_AUTOMATIC)
            m_crColor = colour->GetAutomaticColor();
        else
            m_crColor = colour->GetColor();
    }
}

void CNewDlg::OnSelectPreset()
{
    // Reading first keeps what was typed in the other fields, because UpdateData(FALSE) below
    // rewrites the controls from the members. A refused value ends the call before the preset sets
    // a size.
    if (!UpdateData(TRUE))
        return;
    if (m_nPreset > 0 && m_nPreset < int(std::size(kPresets))) {
        m_nWidth = kPresets[m_nPreset].width;
        m_nHeight = kPresets[m_nPreset].height;
    }
    UpdateData(FALSE);
}

void CNewDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // The braces fill the struct in declaration order. Its fields are all int, so reordering them
    // in the header would still compile but store values under the wrong keys.
    NewImageSettings{m_nWidth, m_nHeight, int(m_crColor), m_nResolution, m_nTransparent}.Write();
    EndDialog(IDOK);
}
