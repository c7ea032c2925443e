/*
 * Paints a line of text over recorded video frames and converts between the stored font record and
 * QFont. Prepare must come first: it fixes the font, anchor and text and remembers the device
 * context. Draw then paints that same text on each frame until Release forgets the context.
 * Settings are saved and loaded through one field table, while Clone copies them one by one and
 * leaves the prepared state behind.
 */
#include "filters/CVideoFilterCaption.h"

#include "options/CNameTemplate.h"
#include "platform/gdiplus/GdiDC.h"
#include "effects/Ids.h"
#include "platform/registry/OptionFields.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <cstring>

namespace {

// The caption's font record, under "\Font" (the clipping precision is not stored).
const OptionFields<LOGFONT>& FontFields()
{
    using namespace optionfields;
    using F = LOGFONT;
    static const OptionFields<F> fields{
        Field("Height", &F::lfHeight),
        Field("Width", &F::lfWidth),
        Field("Escapement", &F::lfEscapement),
        Field("Orientation", &F::lfOrientation),
        Field("Weight", &F::lfWeight),
        Field("Italic", &F::lfItalic),
        Field("Underline", &F::lfUnderline),
        Field("StrikeOut", &F::lfStrikeOut),
        Field("CharSet", &F::lfCharSet),
        Field("OutPrecision", &F::lfOutPrecision),
        Field("Quality", &F::lfQuality),
        Field("PitchAndFamily", &F::lfPitchAndFamily),
        Field<F>(
            "FaceName", "FaceName", FieldType::Text,
            [](const F& f) { return QVariant(QString::fromLocal8Bit(f.lfFaceName)); },
            [](F& f, const QVariant& v) {
                // The buffer is zeroed and only a shorter name is copied, so a terminator remains:
                // in 32 bytes a name of 31 fits and one of 32 does not.
                const QByteArray bytes = v.toString().toLocal8Bit();
                std::memset(f.lfFaceName, 0, sizeof(f.lfFaceName));
                // A name that does not fit is read as empty.
                if (bytes.size() < qsizetype(sizeof(f.lfFaceName)))
                    std::memcpy(f.lfFaceName, bytes.constData(), size_t(bytes.size()));
            }),
    };
    return fields;
}

QColor ColorOf(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

QFont FontFromLogFont(const LOGFONT& lf)
{
    QFont font;
    const QString face = QString::fromLocal8Bit(lf.lfFaceName, int(strnlen(lf.lfFaceName, 32)));
    if (!face.isEmpty())
        font.setFamily(face);
    // A negative height is the character height, a positive one the cell height; 0 the default.
    const int height = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
    // Both signs count alike, so -24 and 24 give 24 pixels. Qt needs a size above zero, hence 16
    // for a height of 0; 5000 is cut to 1000.
    font.setPixelSize(height > 0 ? std::min(height, 1000) : 16);
    if (lf.lfWeight > 0)
        font.setWeight(QFont::Weight(std::clamp(int(lf.lfWeight), 100, 900)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    return font;
}

LOGFONT LogFontFromFont(const QFont& font)
{
    LOGFONT lf;
    int pixels = font.pixelSize();
    // QFont reports -1 pixels when its size was set in points, so points are converted at 96 dots
    // per inch: 12 points give 16 pixels.
    if (pixels <= 0)
        pixels = int(std::lround(font.pointSizeF() * 96.0 / 72.0));
    // The lower bound of 1 matters, since FontFromLogFont would read a height of 0 as 16 pixels.
    lf.lfHeight = -std::clamp(pixels, 1, 1000);
    lf.lfWeight = font.weight();
    lf.lfItalic = font.italic() ? 1 : 0;
    lf.lfUnderline = font.underline() ? 1 : 0;
    lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
    const QByteArray face = font.family().toLocal8Bit();
    if (face.size() < qsizetype(sizeof(lf.lfFaceName)))
        std::memcpy(lf.lfFaceName, face.constData(), size_t(face.size()));
    return lf;
}

CVideoFilterCaption::CVideoFilterCaption()
    : CFilterVideo(FILTER_VIDEO_CAPTION), m_pTemplate(std::make_unique<CNameTemplate>())
{
}

CVideoFilterCaption::~CVideoFilterCaption() = default;

std::unique_ptr<CFilter> CVideoFilterCaption::Clone() const
{
    // The clone fills its own template object from this one and must be prepared itself before it
    // can draw. A new setting has to be added both here and in Fields.
    auto copy = std::make_unique<CVideoFilterCaption>();
    copy->CFilter::operator=(*this);
    *copy->m_pTemplate = *m_pTemplate;
    copy->bOutLine = bOutLine;
    copy->Direction = Direction;
    copy->m_LogFont = m_LogFont;
    copy->Background = Background;
    copy->Foreground = Foreground;
    copy->ShadowColor = ShadowColor;
    copy->Outline = Outline;
    copy->Transparent = Transparent;
    copy->Wrap = Wrap;
    copy->UseShadow = UseShadow;
    copy->UseOutlined = UseOutlined;
    copy->PosHor = PosHor;
    copy->PosVer = PosVer;
    return copy;
}

const OptionFields<CVideoFilterCaption>& CVideoFilterCaption::Fields()
{
    using namespace optionfields;
    using C = CVideoFilterCaption;
    static const OptionFields<C> fields{
        Part<C>(
            "\\Font",
            [](const C& o, const QString& key) { return FontFields().Save(key, o.m_LogFont); },
            [](C& o, const QString& key) { return FontFields().Load(key, o.m_LogFont); }),
        Field("bOutLine", &C::bOutLine),
        Field("Direction", &C::Direction),
        Field("Background", &C::Background),
        Field("Foreground", &C::Foreground),
        Field("ShadowColor", &C::ShadowColor),
        Field("Outline", &C::Outline),
        Field("Transparent", &C::Transparent),
        Field("Wrap", &C::Wrap),
        Field("UseShadow", &C::UseShadow),
        Field("UseOutlined", &C::UseOutlined),
        Field("PosHor", &C::PosHor),
        Field("PosVer", &C::PosVer),
        Part<C>(
            "\\Caption", [](const C& o, const QString& key) { return o.m_pTemplate->Save(key) != FALSE; },
            [](C& o, const QString& key) { return o.m_pTemplate->Load(key) != FALSE; }),
    };
    return fields;
}

BOOL CVideoFilterCaption::Save(const QString& key)
{
    return CFilterVideo::Save(key) && Fields().Save(key, *this);
}

BOOL CVideoFilterCaption::Load(const QString& key)
{
    return CFilterVideo::Load(key) && Fields().Load(key, *this);
}

BOOL CVideoFilterCaption::Prepare(CDC* dc, int width, int height)
{
    // Releasing first means a failed Prepare leaves no earlier text or context behind for Draw.
    Release();
    if (!dc || !dc->GetTarget())
        return FALSE;
    // The context is borrowed and must stay alive until Release or the next Prepare.
    m_pDC = dc;
    m_font = FontFromLogFont(m_LogFont);
    // The clamp brings stray stored values into 0 to 8, counted row by row from the top left. 7
    // means column 1, row 2: in a 640 by 480 frame the anchor is 320, 480 with centred,
    // bottom-aligned text.
    const int direction = std::clamp(Direction, 0, 8);
    switch (direction % 3) {
    case 0:
        m_anchor.x = 0;
        m_align = TA_LEFT;
        break;
    case 1:
        m_anchor.x = width / 2;
        m_align = TA_CENTER;
        break;
    default:
        m_anchor.x = width;
        m_align = TA_RIGHT;
        break;
    }
    switch (direction / 3) {
    case 0:
        m_anchor.y = 0;
        m_align |= TA_TOP;
        break;
    case 1:
        m_anchor.y = height / 2;
        m_align |= TA_BASELINE;
        break;
    default:
        m_anchor.y = height;
        m_align |= TA_BOTTOM;
        break;
    }
    // The text is taken here, on the user-interface thread, so a prompt for it is asked before
    // the recording starts and never from the record thread.
    m_strText.clear();
    QString text;
    // Without a text from the template Prepare still succeeds, and Draw paints nothing and returns
    // FALSE.
    if (m_pTemplate->GetFileName(text))
        m_strText = text;
    return TRUE;
}

void CVideoFilterCaption::DrawTextAt(int x, int y, COLORREF color)
{
    Gdiplus::Image* target = m_pDC->GetTarget();
    QImage& surface = target->Surface();
    QPainter painter(&surface);
    // A bottom-up surface holds its last row first, so the painter is flipped: y becomes height
    // minus y, and 10 on a 480-row surface goes to 470. Otherwise the caption would show upside
    // down.
    if (target->BottomUp()) {
        painter.translate(0, surface.height());
        painter.scale(1, -1);
    }
    painter.setFont(m_font);
    const QFontMetrics metrics(m_font);
    const int w = metrics.horizontalAdvance(m_strText);
    int left = x;
    // TA_CENTER contains the TA_RIGHT bit, so centre must be tested first, with its full mask.
    // Text 100 wide centred at 320 starts at 270.
    if ((m_align & TA_CENTER) == TA_CENTER)
        left = x - w / 2;
    else if (m_align & TA_RIGHT)
        left = x - w;
    int baseline = y + metrics.ascent();
    // TA_BASELINE likewise contains TA_BOTTOM. With an ascent of 12 and a descent of 3, top
    // alignment at 0 puts the baseline at 12, and bottom alignment at 480 puts it at 477.
    if ((m_align & TA_BASELINE) == TA_BASELINE)
        baseline = y;
    else if (m_align & TA_BOTTOM)
        baseline = y - metrics.descent();
    if (!Transparent)
        painter.fillRect(QRect(left, baseline - metrics.ascent(), w, metrics.height()),
                         ColorOf(Background));
    painter.setPen(ColorOf(color));
    painter.drawText(QPoint(left, baseline), m_strText);
    ++m_lastDraws;
}

BOOL CVideoFilterCaption::Draw(CDC* dc, int width, int height)
{
    // Counts the passes of this call: 1 for plain text, 2 with a shadow, 11 with outline and
    // shadow.
    m_lastDraws = 0;
    if (!m_pDC || m_strText.isEmpty())
        return FALSE;
    const int x = m_anchor.x, y = m_anchor.y;
    // The outline is the text painted at nine positions up to one pixel from the anchor. The order
    // matters: the shadow goes over the outline, and the foreground comes last, on top.
    if (UseOutlined)
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                DrawTextAt(x + dx, y + dy, Outline);
    if (UseShadow)
        DrawTextAt(x + 1, y + 1, ShadowColor);
    DrawTextAt(x, y, Foreground);
    return TRUE;
}

void CVideoFilterCaption::Release()
{
    // The context is not owned, so its pointer is just cleared. Font and anchor stay until the
    // next Prepare overwrites them.
    m_pDC = nullptr;
    m_strText.clear();
}
