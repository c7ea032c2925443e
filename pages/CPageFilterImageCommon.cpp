#include "pages/CPageFilterImageCommon.h"

#include "effects/AutoLevels.h"
#include "effects/Blur.h"
#include "effects/ColourAdjust.h"
#include "effects/ColourBalance.h"
#include "effects/CustomFilterFile.h"
#include "effects/DisplacementPattern.h"
#include "effects/Distort.h"
#include "effects/GlowShadow.h"
#include "effects/Ids.h"
#include "effects/LensFlareTile.h"
#include "effects/LookupTableAdjust.h"
#include "effects/Neighbourhood.h"
#include "effects/SkewRotate.h"
#include "filters/CFilter.h"
#include "pages/CPageInput.h"
#include "pages/Ids.h"
#include "platform/base/Ask.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/DialogKit.h"
#include "resources/StringTable.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

using namespace pages_ids;

namespace {

// The Color Tone colour spectrum: the hues from left to right, light at the top through full
// colour to dark at the bottom. A press or a drag with the left button picks the colour of the
// picture's own pixel under the pointer (never the screen's, which another window may cover).
class ColorSpectrum : public QWidget
{
public:
    ColorSpectrum(QWidget* parent, std::function<void(const QColor&)> picked)
        : QWidget(parent), m_picked(std::move(picked)), m_image(256, 64, QImage::Format_RGB32)
    {
        for (int y = 0; y < m_image.height(); ++y)
            for (int x = 0; x < m_image.width(); ++x)
                m_image.setPixelColor(x, y,
                                      QColor::fromHsl(x * 359 / (m_image.width() - 1), 255,
                                                      235 - y * 215 / (m_image.height() - 1)));
        setFixedSize(m_image.size());
        setCursor(Qt::CrossCursor);
        setAccessibleName(QStringLiteral("Color spectrum"));
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, m_image); }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            Pick(event->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (event->buttons() & Qt::LeftButton)
            Pick(event->position().toPoint());
    }

private:
    void Pick(const QPoint& point)
    {
        if (m_image.rect().contains(point))
            m_picked(m_image.pixelColor(point));
    }

    std::function<void(const QColor&)> m_picked;
    QImage m_image;
};

// What a row shows besides its value groups.
enum Extra : unsigned
{
    kChannelRadios = 1 << 0,  // "RGB", "R", "G", "B"
    kToneRadios = 1 << 1,     // shadow, midtone, highlight
    kBlindRadios = 1 << 2,    // horizontal, vertical
    kRippleRadios = 1 << 3,   // sawtooth, sine
    kLuminosity = 1 << 4,     // check "Preserve Luminosity" and the reset button
    kBackground = 1 << 5,     // check "Background"
    kVideoCombo = 1 << 6,
    kKernel = 1 << 7,
    kToneColor = 1 << 8,
    kBlindsColor = 1 << 9,
};

struct GroupDef
{
    const char* label;
    int low, high;
};

struct Row
{
    int id;
    const char* caption;
    int groups;
    GroupDef group[3];
    unsigned extras;
};

using namespace effectid;

const Row kRows[] = {
    {Emboss, "Emboss", 1, {{"", 0, 360}}, 0},
    {Mosaic, "Mosaic", 1, {{"", 2, 200}}, 0},
    {Grid3D, "3D Grid", 2, {{"Size", 1, 800}, {"Depth", 1, 800}}, 0},
    {Video, "Video", 0, {}, kVideoCombo},
    {TileReflection, "Tile Reflect", 3, {{"Size", 2, 200}, {"Count", -20, 20}, {"Angle", -45, 45}}, 0},
    {CustomFilter, "Custom Filter", 0, {}, kKernel},
    {Noisify, "Noisify", 1, {{"", 1, 100}}, 0},
    {BoxBlur, "Box Blur", 1, {{"Blur", 2, 32}}, 0},
    {GaussIIRBlur, "Gauss Blur", 1, {{"", 2, 32}}, 0},
    {ZoomBlur, "Zoom Blur", 1, {{"", 1, 30}}, 0},
    {RadialBlur, "Radial Blur", 1, {{"", 1, 90}}, 0},
    {Posterize, "Posterize", 1, {{"", 2, 20}}, 0},
    {Solarize, "Solarize", 1, {{"", 0, 255}}, 0},
    {ColorTone, "Color Tone", 0, {}, kToneColor},
    {Threshold, "Threshold", 1, {{"", 0, 255}}, 0},
    {AdjustRGB, "Adjust RGB", 3, {{"R", -128, 128}, {"G", -128, 128}, {"B", -128, 128}}, 0},
    {HueSaturation, "Hue and Saturation", 2, {{"Hue", 0, 200}, {"Saturation", 0, 200}}, 0},
    {Gamma, "Gamma", 1, {{"", 1, 200}}, kChannelRadios},
    {ColorLevel, "Color Level", 2, {{"Down", 0, 255}, {"Up", 0, 255}}, kChannelRadios},
    {ColorBalance, "Color Balance", 3,
     {{"Cyan - Red", -100, 100}, {"Magenta - Green", -100, 100}, {"Yellow - Blue", -100, 100}},
     kToneRadios | kLuminosity},
    {Brightness, "Brightness", 1, {{"Brightness", 0, 200}}, kChannelRadios},
    {Contrast, "Contrast", 1, {{"Contrast", 0, 200}}, kChannelRadios},
    {Blinds, "Blind", 2, {{"Width", 0, 100}, {"Opacity", 1, 100}}, kBlindRadios | kBlindsColor},
    {Shift, "Shift", 1, {{"", 1, 200}}, 0},
    {Ripple, "Ripple", 2, {{"Wavelength", 1, 200}, {"Amplitude", 1, 200}}, kRippleRadios},
    {Wave, "Wave", 2, {{"Amplitude", 1, 50}, {"Wavelength", 1, 50}}, 0},
    {Lens, "Lens", 1, {{"", 100, 300}}, kBackground},
    {Ribbon, "Stripe", 2, {{"Frequency", 0, 100}, {"Amplitude", 0, 100}}, 0},
    {WhirlPinch, "Whirl and Pinch", 2, {{"Whirl", -360, 360}, {"Pinch", -100, 100}}, 0},
    {FractalTrace, "Fractal", 1, {{"", 1, 4}}, 0},
    {Illusion, "Illusion", 1, {{"", 0, 10}}, 0},
    {InnerBevel, "Inner bevel frame", 2, {{"Width", 1, 100}, {"Smooth", 2, 64}}, 0},
    {LensFlare, "Lens Flare", 2, {{"X", 1, 100}, {"Y", 2, 64}}, 0},
    {SoftGlow, "Soft Glow", 3, {{"Smooth", 2, 64}, {"Light", 0, 200}, {"Contrast", 0, 200}}, 0},
    {OilPaint, "Oil Paint", 1, {{"", 1, 15}}, 0},
    {Splash, "Splash", 1, {{"", 3, 64}}, 0},
    {Sharp, "Sharp", 1, {{"", 1, 20}}, 0},
    {Rotate, "Rotate", 1, {{"Degree", 0, 359}}, 0},
};

const Row* RowOf(int id)
{
    for (const Row& row : kRows)
        if (row.id == id)
            return &row;
    return nullptr;
}

constexpr int kGroupIds[3][3] = {{IDC_GROUP1_EDIT, IDC_GROUP1_SPIN, IDC_GROUP1_SLIDER},
                                 {IDC_GROUP2_EDIT, IDC_GROUP2_SPIN, IDC_GROUP2_SLIDER},
                                 {IDC_GROUP3_EDIT, IDC_GROUP3_SPIN, IDC_GROUP3_SLIDER}};

int ChannelFlags(int option)
{
    switch (option) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 4;
    default: return 7;
    }
}

int ChannelOption(int flags)
{
    if ((flags & 7) == 7)
        return 0;
    if (flags & 1)
        return 1;
    if (flags & 2)
        return 2;
    if (flags & 4)
        return 3;
    return 0;
}

int Round(double value)
{
    return int(std::lround(value));
}

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

QStringList RadioTexts(unsigned extras)
{
    if (extras & kChannelRadios)
        return {"RGB", "R", "G", "B"};
    if (extras & kToneRadios)
        return {"&Shadow", "&Midtone", "&Highlight"};
    if (extras & kBlindRadios)
        return {"horizonal", "Vertical"};
    if (extras & kRippleRadios)
        return {"Sawtooth", "Sine"};
    return {};
}

QList<int> RadioIds(int count)
{
    QList<int> ids;
    for (int i = 0; i < count; ++i)
        ids.append(IDC_FILTER_OPTION + i);
    return ids;
}

QColor ToQColor(RGBQUAD c)
{
    return QColor(c.rgbRed, c.rgbGreen, c.rgbBlue);
}

} // namespace

CPageFilterImageCommon::CPageFilterImageCommon(int effectId)
    : CPageFilter(UINT(effectId), UINT(effectId)), EffectId(effectId)
{
    kernel[12] = 1;
    kernel[25] = 1;
}

bool CPageFilterImageCommon::HasOptions() const
{
    return RowOf(EffectId) != nullptr;
}

void CPageFilterImageCommon::AddGroupRows(kit::Table& rows, int index, const QString& label, int low, int high)
{
    Group& g = m_groups[size_t(index)];
    g.low = low;
    g.high = high;
    const QString name = label.isEmpty() ? QStringLiteral("Value") : label;
    // The slider and the spin write the edit; a user's change of any of them is an edit.
    auto moved = [this, &g](int value) {
        if (m_loading)
            return;
        g.edit->setText(QString::number(value));
        OnOptionChanged();
    };
    if (!label.isEmpty())
        rows.push_back(kit::Label(label).At(index, 0));
    rows.insert(rows.end(), {
        kit::Edit(kGroupIds[index][0], name).At(index, 1).MaxWidth(70).Setup([this, &g](QLineEdit* edit) {
            g.edit = edit;
            // While a number is being typed its first digits may lie outside the range: only a value
            // inside it is applied at once; any other is refused when the page is applied or left.
            QObject::connect(edit, &QLineEdit::textEdited, edit, [this, &g](const QString& text) {
                bool ok = false;
                const int value = text.trimmed().toInt(&ok);
                if (ok && value >= g.low && value <= g.high)
                    OnOptionChanged();
            });
        }),
        kit::Spin(kGroupIds[index][1], low, high, name + " spin").At(index, 2).MaxWidth(20)
            .Setup([&g, moved](QSpinBox* spin) {
                g.spin = spin;
                spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
                QObject::connect(spin, &QSpinBox::valueChanged, spin, moved);
            }),
        kit::Slider(kGroupIds[index][2], low, high, name + " slider").At(index, 3)
            .Setup([&g, moved](QSlider* slider) {
                g.slider = slider;
                QObject::connect(slider, &QSlider::valueChanged, slider, moved);
            }),
    });
}

void CPageFilterImageCommon::ExchangeGroup(CDataExchange* pDX, int index, int& value)
{
    const Group& g = m_groups[size_t(index)];
    if (!g.edit)
        return;
    DDX_Text(pDX, kGroupIds[index][0], value);
    DDV_MinMaxInt(pDX, value, g.low, g.high);
    if (!pDX->m_bSaveAndValidate || !pDX->m_bFailed) {
        const QSignalBlocker quietSlider(g.slider), quietSpin(g.spin);
        g.slider->setValue(value);
        g.spin->setValue(value);
    }
}

void CPageFilterImageCommon::ShowColor()
{
    if (!m_swatch)
        return;
    const RGBQUAD c = EffectId == effectid::Blinds ? blindsColor : toneColor;
    const QColor colour = ToQColor(c);
    const QColor frame(255 - colour.red(), 255 - colour.green(), 255 - colour.blue());
    m_swatch->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid %2;")
                                .arg(colour.name(), frame.name()));
}

void CPageFilterImageCommon::PickColor()
{
    RGBQUAD& target = EffectId == effectid::Blinds ? blindsColor : toneColor;
    PromptRequest request;
    request.kind = PromptRequest::Color;
    request.path = ToQColor(target).name();
    const PromptAnswer answer = Ask(request);
    const QColor chosen(answer.text);
    if (answer.result != IDOK || !chosen.isValid())
        return;
    target.rgbRed = BYTE(chosen.red());
    target.rgbGreen = BYTE(chosen.green());
    target.rgbBlue = BYTE(chosen.blue());
    ShowColor();
    OnOptionChanged();
}

void CPageFilterImageCommon::ShowValues()
{
    // Loading the controls reads the filter's processor, so the values go there first.
    if (CFilterImage* filter = GetImageFilter())
        if (auto processor = CreateProcessor())
            filter->SetProcessor(std::move(processor));
    UpdateData(FALSE);
    OnOptionChanged();
}

void CPageFilterImageCommon::ResetBalance()
{
    p1 = p2 = p3 = check = option = 0;
    ShowValues();
}

void CPageFilterImageCommon::LoadKernelFile()
{
    PromptRequest request;
    request.kind = PromptRequest::OpenFile;
    request.filter = QStringLiteral("Custom Filters (*.ACF)|*.acf||");
    request.defaultExt = QStringLiteral("acf");
    request.flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    const PromptAnswer answer = Ask(request);
    if (answer.result != IDOK || answer.paths.isEmpty())
        return;
    std::vector<int> values;
    if (!ReadCustomFilterFile(answer.paths.first().toStdString(), values)) {
        AskMessage(QStringLiteral("The file %1 is no custom filter file.").arg(answer.paths.first()),
                   MB_OK | MB_ICONERROR);
        return;
    }
    std::copy(values.begin(), values.end(), kernel.begin());
    ShowValues();
}

void CPageFilterImageCommon::SaveKernelFile()
{
    if (!UpdateData(TRUE))
        return;
    PromptRequest request;
    request.kind = PromptRequest::SaveFile;
    request.filter = QStringLiteral("Custom Filters (*.ACF)|*.acf||");
    request.defaultExt = QStringLiteral("acf");
    request.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    const PromptAnswer answer = Ask(request);
    if (answer.result != IDOK || answer.paths.isEmpty())
        return;
    // Written to a temporary name and renamed: a failed save keeps the file that was there. The
    // rename would replace a file marked read-only, so such a file is refused first.
    const QString path = answer.paths.first();
    const QFileInfo target(path);
    const bool readOnly =
        target.isFile() && !(target.permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteGroup |
                                                     QFileDevice::WriteOther));
    const std::vector<int> values(kernel.begin(), kernel.end());
    if (readOnly || !WriteCustomFilterFile(path.toStdString(), values))
        AskMessage(QStringLiteral("The file %1 could not be written.").arg(path),
                   MB_OK | MB_ICONERROR);
}

BOOL CPageFilterImageCommon::OnInitDialog()
{
    const Row* row = RowOf(EffectId);
    if (!row) {
        const QString text = LoadStringText(IDS_NO_OPTIONS);
        kit::Build(this, {
            kit::Custom<CDlgBanner>(IDC_BANNER, text).Setup([text](CDlgBanner* banner) { banner->setText(text); }),
            kit::Stretch(),
        });
        return CPageFilter::OnInitDialog();
    }
    auto changed = [this] { OnOptionChanged(); };
    // Everything stands in one panel, which goes into a scroll area below.
    kit::Table rows = {
        kit::Panel(),
            kit::Group(row->caption),
                kit::Panel(),
    };
    for (int i = 0; i < row->groups; ++i)
        AddGroupRows(rows, i, row->group[i].label, row->group[i].low, row->group[i].high);
    rows.push_back(kit::End());
    const QStringList radios = RadioTexts(row->extras);
    if (!radios.isEmpty()) {
        rows.push_back(kit::Panel());
        for (int i = 0; i < radios.size(); ++i) {
            kit::Control radio = kit::Radio(IDC_FILTER_OPTION + i, radios[i]).Action(changed);
            if (i > 0)
                radio.Beside();
            rows.push_back(radio);
        }
        rows.insert(rows.end(), {kit::Stretch().Beside(), kit::End()});
    }
    if (row->extras & (kLuminosity | kBackground))
        rows.push_back(kit::Check(IDC_FILTER_CHECK, (row->extras & kLuminosity) ? "Preserve &Luminosity" : "Background")
                           .Action(changed));
    if (row->extras & kLuminosity)
        rows.push_back(kit::Button(IDC_FILTER_RESET, "&Reset").Align(Qt::AlignLeft).Action([this] { ResetBalance(); }));
    if (row->extras & kVideoCombo)
        rows.push_back(kit::Combo(IDC_VIDEO_TYPE, {"Grid", "Stripe", "3x3", "Dot"}, "Video type").Action(changed));
    if (row->extras & kKernel) {
        rows.push_back(kit::Panel());
        for (int i = 0; i < 27; ++i) {
            const QString name = i < 25 ? QStringLiteral("Cell %1").arg(i + 1)
                                 : i == 25 ? QStringLiteral("Scale:")
                                           : QStringLiteral("Offset:");
            if (i >= 25)
                rows.push_back(kit::Label(name).At(5 + (i - 25), 0, 1, 2));
            rows.push_back(kit::Edit(IDC_FIRST_KERNEL_CELL + i, name)
                               .At(i < 25 ? i / 5 : 5 + (i - 25), i < 25 ? i % 5 : 2)
                               .MaxWidth(48)
                               .Setup([this](QLineEdit* edit) {
                                   QObject::connect(edit, &QLineEdit::textEdited, edit, [this](const QString& text) {
                                       bool ok = false;
                                       text.trimmed().toInt(&ok);
                                       if (ok)
                                           OnOptionChanged();
                                   });
                               }));
        }
        rows.insert(rows.end(), {
            kit::End(),
            kit::Panel(),
                kit::Button(IDC_KERNEL_LOAD, "&Load").Action([this] { LoadKernelFile(); }),
                kit::Button(IDC_KERNEL_SAVE, "&Save").Beside().Action([this] { SaveKernelFile(); }),
                kit::Stretch().Beside(),
            kit::End(),
        });
    }
    if (row->extras & kToneColor)
        rows.push_back(kit::Custom(IDC_TONE_SPECTRUM, [this](QWidget* parent) -> QWidget* {
            return new ColorSpectrum(parent, [this](const QColor& colour) {
                toneColor.rgbRed = BYTE(colour.red());
                toneColor.rgbGreen = BYTE(colour.green());
                toneColor.rgbBlue = BYTE(colour.blue());
                ShowColor();
                OnOptionChanged();
            });
        }, "Tone spectrum"));
    if (row->extras & (kToneColor | kBlindsColor))
        rows.push_back(kit::Button(IDC_COLOR_SWATCH, (row->extras & kBlindsColor) ? "Color" : "Tone color")
                           .Action([this] { PickColor(); })
                           .Setup([this](QPushButton* swatch) {
                               m_swatch = swatch;
                               swatch->setMinimumHeight(28);
                           }));
    rows.insert(rows.end(), {kit::End(), kit::Stretch(), kit::End()});
    kit::Build(this, std::move(rows));

    // A tall page (the kernel's) scrolls rather than squeezing its controls in a small sheet.
    QWidget* page = GetSafeHwnd();
    auto* grid = static_cast<QGridLayout*>(page->layout());
    QWidget* content = grid->itemAtPosition(0, 0)->widget();
    grid->removeWidget(content);
    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    grid->addWidget(scroll, 0, 0);
    return CPageFilter::OnInitDialog();
}

void CPageFilterImageCommon::DoDataExchange(CDataExchange* pDX)
{
    const Row* row = RowOf(EffectId);
    if (!row || !m_pFilter)
        return;
    const bool loading = !pDX->m_bSaveAndValidate;
    const bool wasLoading = m_loading;
    m_loading = m_loading || loading;
    if (loading)
        LoadFromProcessor();
    if (row->groups >= 1)
        ExchangeGroup(pDX, 0, p1);
    if (row->groups >= 2)
        ExchangeGroup(pDX, 1, p2);
    if (row->groups >= 3)
        ExchangeGroup(pDX, 2, p3);
    const QStringList radios = RadioTexts(row->extras);
    if (!radios.isEmpty()) {
        const QList<int> ids = RadioIds(int(radios.size()));
        if (loading) {
            for (int i = 0; i < ids.size(); ++i)
                if (auto* b = qobject_cast<QAbstractButton*>(GetDlgItem(ids[i])))
                    b->setChecked(i == option);
        } else {
            for (int i = 0; i < ids.size(); ++i)
                if (auto* b = qobject_cast<QAbstractButton*>(GetDlgItem(ids[i])); b && b->isChecked())
                    option = i;
        }
    }
    if (row->extras & (kLuminosity | kBackground))
        DDX_Check(pDX, IDC_FILTER_CHECK, check);
    if (row->extras & kVideoCombo)
        DDX_CBIndex(pDX, IDC_VIDEO_TYPE, videoType);
    if (row->extras & kKernel)
        for (int i = 0; i < 27 && !pDX->m_bFailed; ++i)
            DDX_Text(pDX, IDC_FIRST_KERNEL_CELL + i, kernel[size_t(i)]);
    if (row->extras & (kToneColor | kBlindsColor))
        ShowColor();
    m_loading = wasLoading;
    if (!loading && !pDX->m_bFailed)
        if (CFilterImage* filter = GetImageFilter())
            if (auto processor = CreateProcessor())
                filter->SetProcessor(std::move(processor));
}

void CPageFilterImageCommon::LoadFromProcessor()
{
    CFilterImage* filter = GetImageFilter();
    FCSinglePixelProcessBase* proc = filter ? filter->GetProcessor() : nullptr;
    if (!proc)
        return;
    auto as = [proc]<class T>(T*) { return dynamic_cast<T*>(proc); };
    switch (EffectId) {
    case Emboss: if (auto* p = as((FCPixelEmboss*)nullptr)) p1 = p->GetAngle(); break;
    case Mosaic: if (auto* p = as((FCPixelMosaic*)nullptr)) p1 = p->GetBlock(); break;
    case Grid3D:
        if (auto* p = as((FCPixel3DGrid*)nullptr)) { p1 = p->GetSize(); p2 = p->GetDepth(); }
        break;
    case Video: if (auto* p = as((FCPixelVideo*)nullptr)) videoType = p->GetVideoType(); break;
    case TileReflection:
        if (auto* p = as((FCPixelTileReflection*)nullptr)) {
            p1 = p->GetSquareSize();
            p2 = p->GetCurvature();
            p3 = p->GetAngle();
        }
        break;
    case CustomFilter:
        if (auto* p = as((FCPixelConvolute*)nullptr)) {
            const std::vector<int>& cells = p->GetKernel();
            for (size_t i = 0; i < 25; ++i)
                kernel[i] = i < cells.size() ? cells[i] : 0;
            kernel[25] = p->GetDivisor();
            kernel[26] = p->GetOffset();
        }
        break;
    case Noisify: if (auto* p = as((FCPixelNoisify*)nullptr)) p1 = p->GetLevel(); break;
    case BoxBlur: if (auto* p = as((FCPixelBlur_Box*)nullptr)) p1 = p->GetBlockSize(); break;
    case GaussIIRBlur: if (auto* p = as((FCPixelBlur_Gauss_IIR*)nullptr)) p1 = p->GetHorz(); break;
    case ZoomBlur: if (auto* p = as((FCPixelBlur_Zoom*)nullptr)) p1 = p->GetLength(); break;
    case RadialBlur: if (auto* p = as((FCPixelBlur_Radial*)nullptr)) p1 = p->GetAngle(); break;
    case Posterize: if (auto* p = as((FCPixelPosterize*)nullptr)) p1 = p->GetLevel(); break;
    case Solarize: if (auto* p = as((FCPixelSolarize*)nullptr)) p1 = p->GetThreshold(); break;
    case ColorTone: if (auto* p = as((FCPixelColorTone*)nullptr)) toneColor = p->GetTone(); break;
    case Threshold: if (auto* p = as((FCPixelThreshold*)nullptr)) p1 = p->GetLevel(); break;
    case AdjustRGB:
        if (auto* p = as((FCPixelAdjustRGB*)nullptr)) { p1 = p->GetR(); p2 = p->GetG(); p3 = p->GetB(); }
        break;
    case HueSaturation:
        if (auto* p = as((FCPixelHueSaturationEx*)nullptr)) { p1 = p->m_nHue; p2 = p->m_nSaturation; }
        break;
    case Gamma:
        if (auto* p = as((FCPixelGamma*)nullptr)) {
            p1 = p->GetInverseGamma() > 0 ? Round(100.0 / p->GetInverseGamma()) : 0;
            option = ChannelOption(p->GetChannels());
        }
        break;
    case ColorLevel:
        if (auto* p = as((FCPixelColorLevel*)nullptr)) {
            p1 = p->GetInputLow(0);
            p2 = p->GetInputHigh(0);
            option = ChannelOption(p->GetChannels());
        }
        break;
    case ColorBalance:
        if (auto* p = as((FCPixelColorBalanceEx*)nullptr)) {
            p1 = p->m_nCyanRed;
            p2 = p->m_nMagentaGreen;
            p3 = p->m_nYellowBlue;
            option = p->m_nToneRegion;
            check = p->m_bPreserveLuminosity ? 1 : 0;
        }
        break;
    case Brightness:
        if (auto* p = as((FCPixelBrightness*)nullptr)) {
            p1 = p->GetLevel() + 100;
            option = ChannelOption(p->GetChannels());
        }
        break;
    case Contrast:
        if (auto* p = as((FCPixelContrast*)nullptr)) {
            p1 = p->GetLevel() + 100;
            option = ChannelOption(p->GetChannels());
        }
        break;
    case Blinds:
        if (auto* p = as((FCPixelBlinds*)nullptr)) {
            p1 = p->GetWidth();
            p2 = p->GetOpacity();
            option = p->GetDirection() == 1 ? 1 : 0;
            blindsColor = p->GetColor();
        }
        break;
    case Shift: if (auto* p = as((FCPixelShift*)nullptr)) p1 = p->GetAmount(); break;
    case Ripple:
        if (auto* p = as((FCPixelRipple*)nullptr)) {
            p1 = p->GetWavelength();
            p2 = p->GetAmplitude();
            option = p->IsSine() ? 1 : 0;
        }
        break;
    case Wave:
        if (auto* p = as((FCPixelWave*)nullptr)) { p1 = p->GetAmplitude(); p2 = p->GetWavelength() / 2; }
        break;
    case Lens:
        if (auto* p = as((FCPixelLens*)nullptr)) {
            p1 = Round(p->GetRefraction() * 100.0);
            check = p->GetKeepBk() ? 1 : 0;
        }
        break;
    case Ribbon:
        if (auto* p = as((FCPixelRibbon*)nullptr)) { p1 = p->GetFrequency(); p2 = p->GetSwing(); }
        break;
    case WhirlPinch:
        if (auto* p = as((FCPixelWhirlPinch*)nullptr)) {
            p1 = Round(p->GetWhirl() * kDegreesPerRadian);
            p2 = Round(p->GetPinch() * 100.0);
        }
        break;
    case FractalTrace: if (auto* p = as((FCPixelFractalTrace*)nullptr)) p1 = p->GetDepth(); break;
    case Illusion: if (auto* p = as((FCPixelIllusion*)nullptr)) p1 = p->GetAmount(); break;
    case InnerBevel:
        if (auto* p = as((FCPixelInnerBevel*)nullptr)) { p1 = p->GetSize(); p2 = p->GetSmoothDepth(); }
        break;
    case LensFlare:
        if (auto* p = as((FCPixelLensFlare*)nullptr)) { p1 = p->GetCenter().x; p2 = p->GetCenter().y; }
        break;
    case SoftGlow:
        if (auto* p = as((FCPixelSoftGlow*)nullptr)) {
            p1 = p->GetRadius();
            p2 = p->GetBrightness();
            p3 = p->GetContrast();
        }
        break;
    case OilPaint: if (auto* p = as((FCPixelOilPaint*)nullptr)) p1 = p->GetRadius(); break;
    case Splash: if (auto* p = as((FCPixelSplash*)nullptr)) p1 = p->GetSize(); break;
    case Sharp: if (auto* p = as((FCPixelSharp*)nullptr)) p1 = p->GetDivisor(); break;
    case Rotate: if (auto* p = as((FCPixelRotate*)nullptr)) p1 = Round(p->GetAngle() * kDegreesPerRadian); break;
    default: break;
    }
}

std::unique_ptr<FCSinglePixelProcessBase> CPageFilterImageCommon::CreateProcessor() const
{
    using std::make_unique;
    switch (EffectId) {
    case Emboss: return make_unique<FCPixelEmboss>(p1);
    case Mosaic: return make_unique<FCPixelMosaic>(std::max(2, p1));
    case Grid3D: return make_unique<FCPixel3DGrid>(std::max(1, p1), p2);
    case Video: return make_unique<FCPixelVideo>(videoType);
    case TileReflection: return make_unique<FCPixelTileReflection>(p3, p1, p2);
    case CustomFilter: {
        auto proc = make_unique<FCPixelConvolute>();
        int cells[25];
        std::copy(kernel.begin(), kernel.begin() + 25, cells);
        proc->AssignKernel(cells, 5, kernel[25], kernel[26]);
        return proc;
    }
    case Noisify: return make_unique<FCPixelNoisify>(p1, false);
    case BoxBlur: return make_unique<FCPixelBlur_Box>(std::max(2, p1), true);
    case GaussIIRBlur: return make_unique<FCPixelBlur_Gauss_IIR>(std::max(2, p1), std::max(2, p1));
    case ZoomBlur: return make_unique<FCPixelBlur_Zoom>(std::max(0, p1));
    case RadialBlur: return make_unique<FCPixelBlur_Radial>(std::abs(p1) % 360);
    case Posterize: return make_unique<FCPixelPosterize>(std::max(2, p1), 7);
    case Solarize: return make_unique<FCPixelSolarize>(std::clamp(p1, 0, 255), 7);
    case ColorTone: return make_unique<FCPixelColorTone>(toneColor);
    case Threshold: return make_unique<FCPixelThreshold>(std::clamp(p1, 0, 255));
    case AdjustRGB: return make_unique<FCPixelAdjustRGB>(p1, p2, p3);
    case HueSaturation: {
        auto proc = make_unique<FCPixelHueSaturationEx>();
        proc->m_nHue = p1;
        proc->m_nSaturation = p2;
        return proc;
    }
    case Gamma: return make_unique<FCPixelGamma>(p1 / 100.0, ChannelFlags(option));
    case ColorLevel: return make_unique<FCPixelColorLevel>(false, p1, p2, ChannelFlags(option));
    case ColorBalance: {
        auto proc = make_unique<FCPixelColorBalanceEx>();
        proc->m_bPreserveLuminosity = check != 0;
        proc->m_nToneRegion = option;
        proc->m_nCyanRed = p1;
        proc->m_nMagentaGreen = p2;
        proc->m_nYellowBlue = p3;
        return proc;
    }
    case Brightness: return make_unique<FCPixelBrightness>(p1, ChannelFlags(option));
    case Contrast: return make_unique<FCPixelContrast>(p1, ChannelFlags(option));
    case Blinds: return make_unique<FCPixelBlinds>(option, p1, std::clamp(p2, 1, 100), blindsColor);
    case Shift: return make_unique<FCPixelShift>(p1);
    case Ripple: return make_unique<FCPixelRipple>(std::max(1, p1), std::max(1, p2), option != 0);
    case Wave: return make_unique<FCPixelWave>(std::max(1, p2), std::max(1, p1), 0.0);
    case Lens: return make_unique<FCPixelLens>(std::max(1.0, p1 / 100.0), check != 0);
    case Ribbon: return make_unique<FCPixelRibbon>(p2, p1);
    case WhirlPinch: return make_unique<FCPixelWhirlPinch>(p1 / kDegreesPerRadian, p2 / 100.0);
    case FractalTrace: return make_unique<FCPixelFractalTrace>(std::max(1, p1));
    case Illusion: return make_unique<FCPixelIllusion>(p1);
    case InnerBevel: return make_unique<FCPixelInnerBevel>(std::max(1, p1), p2);
    case LensFlare: return make_unique<FCPixelLensFlare>(p1, p2);
    case SoftGlow: return make_unique<FCPixelSoftGlow>(p1, p2, p3);
    case OilPaint: return make_unique<FCPixelOilPaint>(p1);
    case Splash: return make_unique<FCPixelSplash>(p1);
    case Sharp: return make_unique<FCPixelSharp>(p1);
    case Rotate: return make_unique<FCPixelRotate>(p1);
    default: return nullptr;
    }
}
