/*
 * Shows one image effect's parameters as controls, built at run time from the effect's descriptor
 * row. Loading goes from the filter's processor into the flat values vector and the two colour
 * members, then into the controls. Storing goes back through the same vector, and a new processor
 * replaces the filter's one only when every control passed. The offsets worked out in the
 * constructor tie each parameter to its place in the vector, so the row's order must be the same
 * in building, loading and storing. A loading flag and signal blockers keep the page's own updates
 * from being taken for user edits.
 */
#include "pages/CPageFilterImageCommon.h"

#include "effects/CustomFilterFile.h"
#include "effects/Ids.h"
#include "effects/LayOverPixel.h"
#include "filters/CFilter.h"
#include "filters/EffectDescriptors.h"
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
    // The callback must not be empty: it is called without a test for each pick, and a drag calls
    // it at every move inside the picture.
    ColorSpectrum(QWidget* parent, std::function<void(const QColor&)> picked)
        : QWidget(parent), m_picked(std::move(picked)), m_image(256, 64, QImage::Format_RGB32)
    {
        // Hue runs over x from 0 to 359 and lightness over y from 235 to 20. At x = 255 the hue is
        // 255 * 359 / 255 = 359; at y = 31 the lightness is 235 - 31 * 215 / 63 = 235 - 105 = 130,
        // close to full colour.
        for (int y = 0; y < m_image.height(); ++y)
            for (int x = 0; x < m_image.width(); ++x)
                m_image.setPixelColor(x, y,
                                      QColor::fromHsl(x * 359 / (m_image.width() - 1), 255,
                                                      235 - y * 215 / (m_image.height() - 1)));
        // The widget has exactly the picture's size and draws it at 0, 0, so a pointer position is
        // also the picture's pixel position and Pick needs no scaling.
        setFixedSize(m_image.size());
        setCursor(Qt::CrossCursor);
        setAccessibleName(QStringLiteral("Color spectrum"));
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, m_image); }
    void mousePressEvent(QMouseEvent* event) override
    {
        // A press names the button that caused it, so a right press during a left drag does not
        // pick.
        if (event->button() == Qt::LeftButton)
            Pick(event->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // A move event has no causing button, so the buttons held down are tested instead.
        if (event->buttons() & Qt::LeftButton)
            Pick(event->position().toPoint());
    }

private:
    void Pick(const QPoint& point)
    {
        // While the button is held, Qt keeps sending moves from outside the widget. Those points
        // have no pixel and are ignored, so the last colour inside the picture stays.
        if (m_image.rect().contains(point))
            m_picked(m_image.pixelColor(point));
    }

    std::function<void(const QColor&)> m_picked;
    QImage m_image;
};

// One row for each value group; the columns are edit, spin and slider, in the order AddGroupRows
// and ExchangeGroup index them.
constexpr int kGroupIds[3][3] = {{IDC_GROUP1_EDIT, IDC_GROUP1_SPIN, IDC_GROUP1_SLIDER},
                                 {IDC_GROUP2_EDIT, IDC_GROUP2_SPIN, IDC_GROUP2_SLIDER},
                                 {IDC_GROUP3_EDIT, IDC_GROUP3_SPIN, IDC_GROUP3_SLIDER}};

QColor ToQColor(RGBQUAD c)
{
    // The fourth byte is dropped: the resulting colour is opaque whatever rgbReserved holds.
    return QColor(c.rgbRed, c.rgbGreen, c.rgbBlue);
}

// Where each parameter's values start.
std::vector<size_t> Offsets(const EffectDescriptor& effect)
{
    // A running sum of the sizes: parameters of sizes 1, 27 and 1 start at 0, 1 and 28.
    std::vector<size_t> at;
    size_t next = 0;
    for (const EffectParam& p : effect.params) {
        at.push_back(next);
        next += size_t(p.Size());
    }
    return at;
}

} // namespace

CPageFilterImageCommon::CPageFilterImageCommon(int effectId)
    : CPageFilter(UINT(effectId), UINT(effectId)), EffectId(effectId)
{
    // An effect that is not found, or is not meant for this page, leaves m_effect null and the
    // values empty. The other methods test m_effect before they touch values or offsets.
    const EffectDescriptor* effect = FindEffect(effectId);
    if (effect && effect->OnCommonPage()) {
        m_effect = effect;
        m_offsets = Offsets(*effect);
        values = effect->Defaults();
    }
}

bool CPageFilterImageCommon::HasOptions() const
{
    return m_effect != nullptr;
}

void CPageFilterImageCommon::AddGroupRows(kit::Table& rows, int index, const QString& label, int low, int high)
{
    // The handlers below keep this reference after the method returns. That holds because m_groups
    // is an array inside the page, so its elements never move.
    Group& g = m_groups[size_t(index)];
    g.low = low;
    g.high = high;
    const QString name = label.isEmpty() ? QStringLiteral("Value") : label;
    // The slider and the spin write the edit; a user's change of any of them is an edit.
    auto moved = [this, &g](int value) {
        // Loading sets the spin and the slider too; without this test, showing a value would count
        // as an edit.
        if (m_loading)
            return;
        // setText does not emit textEdited, so the edit's own handler stays silent and the change
        // is reported once, by the next line.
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
                // An empty text or a lone minus sign gives ok = false and is left alone. With a
                // range of 10 to 50, typing 25 applies nothing at the 2 and applies 25 at the 5.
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
    // Without a built edit there are no controls for this group, and the slider and spin pointers
    // used below would be null as well.
    if (!g.edit)
        return;
    DDX_Text(pDX, kGroupIds[index][0], value);
    DDV_MinMaxInt(pDX, value, g.low, g.high);
    // After a failed store the slider and spin keep their last good position; otherwise the value
    // just loaded or typed is copied to both.
    if (!pDX->m_bSaveAndValidate || !pDX->m_bFailed) {
        // m_loading is false while storing, so without the blockers setValue would run the change
        // handler and start another edit from inside this one.
        const QSignalBlocker quietSlider(g.slider), quietSpin(g.spin);
        g.slider->setValue(value);
        g.spin->setValue(value);
    }
}

RGBQUAD& CPageFilterImageCommon::Colour(const EffectParam& param)
{
    // Spectrum parameters use toneColor and other kinds blindsColor. CreateProcessor is const and
    // repeats this choice itself, so the two must be changed together.
    return param.kind == EffectParamKind::Spectrum ? toneColor : blindsColor;
}

const EffectParam* CPageFilterImageCommon::ParamOf(EffectParamKind kind, size_t* at) const
{
    if (!m_effect)
        return nullptr;
    // The first match wins. When none is found, *at is left untouched, so callers must test the
    // result before using the offset.
    for (size_t i = 0; i < m_effect->params.size(); ++i)
        if (m_effect->params[i].kind == kind) {
            if (at)
                *at = m_offsets[i];
            return &m_effect->params[i];
        }
    return nullptr;
}

const EffectParam* CPageFilterImageCommon::ColourParam() const
{
    // A spectrum takes precedence over a plain colour, so the swatch shows and the picker edits
    // the same colour the spectrum sets.
    const EffectParam* param = ParamOf(EffectParamKind::Spectrum);
    return param ? param : ParamOf(EffectParamKind::Colour);
}

void CPageFilterImageCommon::ShowColor()
{
    const EffectParam* param = ColourParam();
    if (!m_swatch || !param)
        return;
    const QColor colour = ToQColor(Colour(*param));
    // The frame is the inverse of the colour, so that it stands out: pure red (255, 0, 0) gets a
    // cyan frame (0, 255, 255).
    const QColor frame(255 - colour.red(), 255 - colour.green(), 255 - colour.blue());
    m_swatch->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid %2;")
                                .arg(colour.name(), frame.name()));
}

void CPageFilterImageCommon::PickColor()
{
    const EffectParam* param = ColourParam();
    if (!param)
        return;
    // A reference to the page's own member, so the assignments at the end change the page's state
    // directly.
    RGBQUAD& target = Colour(*param);
    PromptRequest request;
    request.kind = PromptRequest::Color;
    // The colour travels as text both ways: the request's path holds the starting colour in the
    // form #rrggbb, and the answer's text is parsed back into a QColor.
    request.path = ToQColor(target).name();
    const PromptAnswer answer = Ask(request);
    const QColor chosen(answer.text);
    // Both a cancelled prompt and a text that is no colour leave the old colour in place, and the
    // sheet hears nothing.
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
    // This overwrites values through LoadFromProcessor. Had the new processor not been set first,
    // the old one's values would come back and the change would be lost.
    UpdateData(FALSE);
    OnOptionChanged();
}

void CPageFilterImageCommon::ResetValues()
{
    // The vector keeps its length, so the offsets still hold. Colours survive the reset, since
    // CreateProcessor writes the colour members over their zeroed places.
    std::fill(values.begin(), values.end(), 0);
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
    // The file is read into a local vector, so one that cannot be read leaves the page's values
    // unchanged.
    std::vector<int> read;
    if (!ReadCustomFilterFile(answer.paths.first().toStdString(), read)) {
        AskMessage(QStringLiteral("The file %1 is no custom filter file.").arg(answer.paths.first()),
                   MB_OK | MB_ICONERROR);
        return;
    }
    size_t at = 0;
    if (!ParamOf(EffectParamKind::Kernel, &at))
        return;
    std::copy(read.begin(), read.end(), this->values.begin() + ptrdiff_t(at));
    ShowValues();
}

void CPageFilterImageCommon::SaveKernelFile()
{
    // Stores the typed cells into values first, so the file gets what the page shows. A cell that
    // fails stops the save before a file is asked for.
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
    // Only an existing file without a single write permission counts: mode 0444 is refused, 0644
    // goes on, and a path where no file exists yet is never read-only.
    const bool readOnly =
        target.isFile() && !(target.permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteGroup |
                                                     QFileDevice::WriteOther));
    size_t at = 0;
    if (!ParamOf(EffectParamKind::Kernel, &at))
        return;
    // Takes 27 values, the end being exclusive: 25 cells row by row, then scale, then offset. With
    // at = 2 these are values 2 to 28.
    const std::vector<int> kernel(values.begin() + ptrdiff_t(at), values.begin() + ptrdiff_t(at + 27));
    // The read-only test comes first, so the writer is not called for such a file; both cases give
    // the same message.
    if (readOnly || !WriteCustomFilterFile(path.toStdString(), kernel))
        AskMessage(QStringLiteral("The file %1 could not be written.").arg(path),
                   MB_OK | MB_ICONERROR);
}

BOOL CPageFilterImageCommon::OnInitDialog()
{
    if (!m_effect) {
        const QString text = LoadStringText(IDS_NO_OPTIONS);
        kit::Build(this, {
            kit::Custom<CDlgBanner>(IDC_BANNER, text).Setup([text](CDlgBanner* banner) { banner->setText(text); }),
            kit::Stretch(),
        });
        return CPageFilter::OnInitDialog();
    }
    auto changed = [this] { OnOptionChanged(); };
    // Everything stands in one panel, which goes into a scroll area below: the value groups
    // first, then the other controls in the order of the effect's parameters.
    kit::Table rows = {
        kit::Panel(),
            kit::Group(m_effect->caption),
                kit::Panel(),
    };
    // Groups are numbered by counting Number parameters in row order, and DoDataExchange counts
    // the same way. A Number beyond the third gets no controls and keeps the value it was loaded
    // with.
    int group = 0;
    for (const EffectParam& param : m_effect->params)
        if (param.kind == EffectParamKind::Number && group < int(m_groups.size()))
            AddGroupRows(rows, group++, param.label, param.low, param.high);
    rows.push_back(kit::End());
    for (const EffectParam& param : m_effect->params) {
        switch (param.kind) {
        case EffectParamKind::Number:
            break;
        case EffectParamKind::Choice:
            rows.push_back(kit::Panel());
            for (int i = 0; i < int(param.items.size()); ++i) {
                // The ids are consecutive and the item's index is the stored value, so
                // DoDataExchange finds radio r at IDC_FILTER_OPTION + r.
                kit::Control radio = kit::Radio(IDC_FILTER_OPTION + i, param.items[size_t(i)]).Action(changed);
                if (i > 0)
                    radio.Beside();
                rows.push_back(radio);
            }
            rows.insert(rows.end(), {kit::Stretch().Beside(), kit::End()});
            break;
        case EffectParamKind::Check:
            rows.push_back(kit::Check(IDC_FILTER_CHECK, param.label).Action(changed));
            break;
        case EffectParamKind::Reset:
            rows.push_back(kit::Button(IDC_FILTER_RESET, param.label).Align(Qt::AlignLeft).Action([this] { ResetValues(); }));
            break;
        case EffectParamKind::List: {
            QStringList items;
            for (const char* item : param.items)
                items.append(item);
            rows.push_back(kit::Combo(IDC_VIDEO_TYPE, items, param.label).Action(changed));
            break;
        }
        case EffectParamKind::Kernel:
            rows.push_back(kit::Panel());
            for (int i = 0; i < 27; ++i) {
                const QString name = i < 25 ? QStringLiteral("Cell %1").arg(i + 1)
                                     : i == 25 ? QStringLiteral("Scale:")
                                               : QStringLiteral("Offset:");
                if (i >= 25)
                    rows.push_back(kit::Label(name).At(5 + (i - 25), 0, 1, 2));
                // The cells fill a 5 x 5 grid row by row: i = 7 goes to row 1, column 2. Scale
                // (25) and offset (26) go to column 2 of rows 5 and 6, beside their labels.
                rows.push_back(kit::Edit(IDC_FIRST_KERNEL_CELL + i, name)
                                   .At(i < 25 ? i / 5 : 5 + (i - 25), i < 25 ? i % 5 : 2)
                                   .MaxWidth(48)
                                   .Setup([this](QLineEdit* edit) {
                                       QObject::connect(edit, &QLineEdit::textEdited, edit, [this](const QString& text) {
                                           bool ok = false;
                                           // Only whether the text is a whole number matters here;
                                           // the value itself is read by the exchange. Unlike the
                                           // value groups, a cell has no range to check.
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
            break;
        case EffectParamKind::Spectrum:
            rows.push_back(kit::Custom(IDC_TONE_SPECTRUM, [this](QWidget* parent) -> QWidget* {
                // A pick changes toneColor, not the values vector; CreateProcessor carries it over
                // when the page is stored.
                return new ColorSpectrum(parent, [this](const QColor& colour) {
                    toneColor.rgbRed = BYTE(colour.red());
                    toneColor.rgbGreen = BYTE(colour.green());
                    toneColor.rgbBlue = BYTE(colour.blue());
                    ShowColor();
                    OnOptionChanged();
                });
            }, "Tone spectrum"));
            // A spectrum also gets the swatch button, which shows the picked colour and opens the
            // colour prompt.
            [[fallthrough]];
        case EffectParamKind::Colour:
            rows.push_back(kit::Button(IDC_COLOR_SWATCH, param.label)
                               .Action([this] { PickColor(); })
                               .Setup([this](QPushButton* swatch) {
                                   m_swatch = swatch;
                                   swatch->setMinimumHeight(28);
                               }));
            break;
        }
    }
    rows.insert(rows.end(), {kit::End(), kit::Stretch(), kit::End()});
    kit::Build(this, std::move(rows));

    // A tall page (the kernel's) scrolls rather than squeezing its controls in a small sheet.
    QWidget* page = GetSafeHwnd();
    // The table above has one outermost panel, so it is the single item at 0, 0 of the page's
    // grid.
    auto* grid = static_cast<QGridLayout*>(page->layout());
    QWidget* content = grid->itemAtPosition(0, 0)->widget();
    grid->removeWidget(content);
    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership of the panel and becomes its parent, which is why the panel
    // leaves the page's grid first and the scroll area takes its place there.
    scroll->setWidget(content);
    grid->addWidget(scroll, 0, 0);
    return CPageFilter::OnInitDialog();
}

void CPageFilterImageCommon::DoDataExchange(CDataExchange* pDX)
{
    if (!m_effect || !m_pFilter)
        return;
    const bool loading = !pDX->m_bSaveAndValidate;
    // The flag is put back to its former value rather than to false, so an exchange inside a load
    // does not end the outer load's protection.
    const bool wasLoading = m_loading;
    m_loading = m_loading || loading;
    // Must come before the loop: it may replace the whole vector, and the references taken into
    // values below would then dangle.
    if (loading)
        LoadFromProcessor();
    int group = 0;
    for (size_t i = 0; i < m_effect->params.size() && !pDX->m_bFailed; ++i) {
        const EffectParam& param = m_effect->params[i];
        int& value = values[m_offsets[i]];
        switch (param.kind) {
        case EffectParamKind::Number:
            if (group < int(m_groups.size()))
                ExchangeGroup(pDX, group++, value);
            break;
        case EffectParamKind::Choice:
            // When storing with no radio checked, the value stays as it was.
            for (int r = 0; r < int(param.items.size()); ++r)
                if (auto* b = qobject_cast<QAbstractButton*>(GetDlgItem(IDC_FILTER_OPTION + r))) {
                    if (loading)
                        b->setChecked(r == value);
                    else if (b->isChecked())
                        value = r;
                }
            break;
        case EffectParamKind::Check:
            DDX_Check(pDX, IDC_FILTER_CHECK, value);
            break;
        case EffectParamKind::List:
            DDX_CBIndex(pDX, IDC_VIDEO_TYPE, value);
            break;
        case EffectParamKind::Kernel:
            for (int c = 0; c < 27 && !pDX->m_bFailed; ++c)
                DDX_Text(pDX, IDC_FIRST_KERNEL_CELL + c, values[m_offsets[i] + size_t(c)]);
            break;
        case EffectParamKind::Colour:
        case EffectParamKind::Spectrum:
            // Colours are kept in members, which the pickers write directly, so both directions
            // only repaint the swatch.
            ShowColor();
            break;
        case EffectParamKind::Reset:
            break;
        }
    }
    m_loading = wasLoading;
    // After a failure the filter keeps its old processor, though values may already hold the input
    // of the controls that came before the failing one.
    if (!loading && !pDX->m_bFailed)
        if (CFilterImage* filter = GetImageFilter())
            if (auto processor = CreateProcessor())
                filter->SetProcessor(std::move(processor));
}

void CPageFilterImageCommon::LoadFromProcessor()
{
    CFilterImage* filter = GetImageFilter();
    FCSinglePixelProcessBase* proc = filter ? filter->GetProcessor() : nullptr;
    if (!proc || !m_effect)
        return;
    EffectValues read = m_effect->ValuesOf(*proc);
    if (read.empty())
        return; // a processor of another class: the page keeps its values
    values = std::move(read);
    for (size_t i = 0; i < m_effect->params.size(); ++i) {
        const EffectParam& param = m_effect->params[i];
        // The colour members must follow the new values, or the next store would pack the previous
        // colours over them.
        if (param.kind == EffectParamKind::Colour || param.kind == EffectParamKind::Spectrum)
            Colour(param) = UnpackColour(values[m_offsets[i]]);
    }
}

std::unique_ptr<FCSinglePixelProcessBase> CPageFilterImageCommon::CreateProcessor() const
{
    if (!m_effect)
        return nullptr;
    // Works on a copy: the colour places in values may be out of date after a pick, so they are
    // filled from the members here and the page itself is unchanged.
    EffectValues made = values;
    for (size_t i = 0; i < m_effect->params.size(); ++i) {
        const EffectParam& param = m_effect->params[i];
        if (param.kind == EffectParamKind::Colour || param.kind == EffectParamKind::Spectrum)
            made[m_offsets[i]] = PackColour(param.kind == EffectParamKind::Spectrum ? toneColor : blindsColor);
    }
    return m_effect->build(made);
}
