/*
 * Filters store themselves under a settings key through static field tables and come back through
 * CreateFilterFromKey, which reads the id, builds the matching class and lets the new object load
 * its own values. Derived Save and Load run the base part first, because the id kept there is what
 * the factory looks for. The watermark separates settings from drawing state: Prepare loads and
 * places the picture, Draw reuses it for each frame, and Release drops it.
 */
#include "filters/CFilter.h"

#include "options/CNameTemplate.h"
#include "drawing/DrawSurfaces.h"
#include "filters/EffectCatalogue.h"
#include "filters/CVideoFilterCaption.h"
#include "effects/Ids.h"
#include "platform/registry/CBCGPRegistry.h"
#include "resources/StringTable.h"
#include "platform/registry/OptionFields.h"

#include <QImage>

#include <algorithm>

namespace {
constexpr char kFilter[] = "Filter";

std::string ToKey(const QString& key)
{
    return key.toStdString();
}
} // namespace

const OptionFields<CFilter>& CFilter::Fields()
{
    using namespace optionfields;
    static const OptionFields<CFilter> fields{
        Field(kFilter, &CFilter::m_nFilterId),
        // The filter's name, for a reader of the settings; the id alone is read back.
        Written<CFilter>("Desc", FieldType::Text, [](const CFilter& o) {
            return QVariant(LoadStringText(UINT(o.m_nFilterId)));
        }),
    };
    return fields;
}

BOOL CFilter::Save(const QString& key)
{
    return Fields().Save(key, *this);
}

BOOL CFilter::Load(const QString& key)
{
    return Fields().Load(key, *this);
}

CFilterImage::CFilterImage(int id, std::unique_ptr<FCSinglePixelProcessBase> processor)
    : CFilter(id), m_pProcessor(std::move(processor))
{
}

CFilterImage::~CFilterImage() = default;

std::unique_ptr<CFilter> CFilterImage::Clone() const
{
    return std::make_unique<CFilterImage>(m_nFilterId,
                                          m_pProcessor ? m_pProcessor->Clone() : nullptr);
}

BOOL CFilterImage::Save(const QString& key)
{
    // The processor writes under the same key as the id, so its value names must differ from
    // "Filter" and "Desc".
    if (!CFilter::Save(key))
        return FALSE;
    return m_pProcessor ? m_pProcessor->SaveToRegistry(ToKey(key)) : TRUE;
}

BOOL CFilterImage::Load(const QString& key)
{
    if (!CFilter::Load(key))
        return FALSE;
    return m_pProcessor ? m_pProcessor->LoadFromRegistry(ToKey(key)) : TRUE;
}

CFilterTextCaption::CFilterTextCaption()
    : CFilterText(FILTER_TEXT_CAPTION), m_pTemplate(std::make_unique<CNameTemplate>())
{
}

CFilterTextCaption::~CFilterTextCaption() = default;

std::unique_ptr<CFilter> CFilterTextCaption::Clone() const
{
    // The template is the caption's prompt, not one of its settings: a copy starts afresh.
    return std::make_unique<CFilterTextCaption>();
}

void CFilterTextCaption::Apply(QString& text)
{
    QString name;
    m_pTemplate->GetFileName(name);
    text = name + " >>> \n" + text;
}

// Copies the id alone, so an overlay with settings of its own has to override this, or its clone
// would be a plain CFilterVideo that draws nothing.
std::unique_ptr<CFilter> CFilterVideo::Clone() const
{
    return std::make_unique<CFilterVideo>(m_nFilterId);
}

CWatermarkOptions::CWatermarkOptions() : CFilterVideo(FILTER_VIDEO_WATERMARK) {}

CWatermarkOptions::~CWatermarkOptions() = default;

CWatermarkOptions& CWatermarkOptions::operator=(const CWatermarkOptions& other)
{
    // Only the id and the stored settings are taken over. The prepared picture and position stay
    // the target's own, so new settings show after the next Prepare.
    CFilter::operator=(other);
    Fields().Copy(other, *this);
    return *this;
}

std::unique_ptr<CFilter> CWatermarkOptions::Clone() const
{
    auto copy = std::make_unique<CWatermarkOptions>();
    *copy = *this;
    return copy;
}

const OptionFields<CWatermarkOptions>& CWatermarkOptions::Fields()
{
    using namespace optionfields;
    using C = CWatermarkOptions;
    // This table serves Save, Load and operator= alike; a setting left out would be neither stored
    // nor cloned.
    static const OptionFields<C> fields{
        Field("Alpha", &C::Alpha),
        Field("Watermark", &C::m_strWatermark),
        Field("Direction", &C::Direction),
    };
    return fields;
}

BOOL CWatermarkOptions::Save(const QString& key)
{
    return CFilter::Save(key) && Fields().Save(key, *this);
}

BOOL CWatermarkOptions::Load(const QString& key)
{
    return CFilter::Load(key) && Fields().Load(key, *this);
}

// A missing or unreadable picture is not a failure: anything prepared earlier is released, and
// Draw then leaves the frames as they are.
BOOL CWatermarkOptions::Prepare(CDC* dc, int width, int height)
{
    if (m_strWatermark.isEmpty()) {
        Release();
        return TRUE;
    }
    auto graphics = std::make_unique<HdcGraphics>(dc, Gdiplus::SmoothingModeNone);
    QString path = m_strWatermark;
    // Profiles written on Windows carry backslashes.
    path.replace('\\', '/');
    QImage picture(path);
    if (!graphics->GetGraphics() || picture.isNull()) {
        Release();
        return TRUE;
    }
    // The opacity scales the picture's own alpha, as a colour matrix with Alpha / 255 in its
    // alpha entry would.
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    // Alpha 128 gives a scale of about 0.502, so a pixel alpha of 200 becomes 100. ARGB32 is not
    // premultiplied, so the colours can stay unchanged, and its 32-bit pixels suit the QRgb cast
    // below.
    const double scale = Alpha / 255.0;
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            // The clamp matters for an Alpha above 255: 510 would turn 200 into 400, which does
            // not fit the eight alpha bits.
            const int a = std::clamp(int(qAlpha(line[x]) * scale), 0, 255);
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), a);
        }
    }
    const int w = picture.width(), h = picture.height();
    // Anchors count row by row from the top left: the remainder picks the column, the quotient the
    // row. Direction 5 is the middle of the right edge, so a 100 by 50 picture in a 640 by 480
    // frame lands at 540, 215.
    switch (Direction % 3) {
    case 0:
        m_nX = 0;
        break;
    case 1:
        m_nX = width / 2 - w / 2;
        break;
    default:
        m_nX = width - w;
        break;
    }
    switch (Direction / 3) {
    case 0:
        m_nY = 0;
        break;
    case 1:
        m_nY = height / 2 - h / 2;
        break;
    case 2:
        m_nY = height - h;
        break;
    default:
        break;
    }
    // Both members are set together, after everything has succeeded, so IsPrepared can look at the
    // image alone.
    m_pGraphics = std::move(graphics);
    m_pImage = std::make_unique<Gdiplus::Bitmap>(picture);
    return TRUE;
}

BOOL CWatermarkOptions::Draw(CDC* dc, int width, int height)
{
    // Drawing goes through the graphics made in Prepare, not the dc passed here. An unprepared
    // watermark draws nothing and still returns TRUE.
    if (m_pGraphics && m_pGraphics->GetGraphics() && m_pImage)
        m_pGraphics->GetGraphics()->DrawImage(m_pImage.get(), Gdiplus::REAL(m_nX),
                                              Gdiplus::REAL(m_nY));
    return TRUE;
}

void CWatermarkOptions::Release()
{
    m_pGraphics.reset();
    m_pImage.reset();
}

std::unique_ptr<CFilterVideo> CreateVideoCaptionFilter()
{
    return std::make_unique<CVideoFilterCaption>();
}

namespace {
// Kind and id must fit together: a known id under the wrong kind gives null.
std::unique_ptr<CFilter> MakeFilter(int kind, int id)
{
    switch (kind) {
    case FILTERS_IMAGE: {
        auto processor = CreateEffectProcessor(id);
        if (!processor)
            return nullptr;
        return std::make_unique<CFilterImage>(id, std::move(processor));
    }
    case FILTERS_TEXT:
        return id == FILTER_TEXT_CAPTION ? std::make_unique<CFilterTextCaption>() : nullptr;
    case FILTERS_VIDEO:
        if (id == FILTER_VIDEO_WATERMARK)
            return std::make_unique<CWatermarkOptions>();
        if (id == FILTER_VIDEO_CAPTION)
            return CreateVideoCaptionFilter();
        return nullptr;
    default:
        return nullptr;
    }
}
} // namespace

std::unique_ptr<CFilter> CreateFilterFromKey(int kind, const QString& key)
{
    int id = 0;
    {
        // The block ends the registry object's life before Load below goes to the same key.
        CBCGPRegistrySP sp;
        CBCGPRegistry& reg = sp.Create(FALSE, TRUE);
        if (!reg.Open(key) || !reg.Read(kFilter, id))
            return nullptr;
    }
    auto filter = MakeFilter(kind, id);
    // A filter whose own values do not read is still returned with those it has.
    if (filter)
        filter->Load(key);
    return filter;
}
