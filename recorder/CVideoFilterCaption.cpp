/*
 * Draws a text caption on video frames and keeps its settings in the registry. Prepare works out
 * the font, anchor, alignment and text once; Draw then paints them on the device context given to
 * Prepare, which must stay valid until Release. After Release, Draw returns FALSE until the next
 * Prepare. The settings are stored in three places: the filter's own key, a subkey for the font
 * and one for the name template.
 */
#include "recorder/CVideoFilterCaption.h"

#include "capture/options/CNameTemplate.h"
#include "platform/gdiplus/GdiDC.h"
#include "platform/registry/CBCGPRegistry.h"
#include "recorder/RecorderIds.h"

#include <QFontMetrics>
#include <QPainter>

#include <cstring>

namespace {

const char* const kFont = "\\Font";
const char* const kCaption = "\\Caption";

// Ties a registry value name to a LOGFONT member. One of the two member pointers is set in each
// entry, and Save and Load pick the member by testing which.
struct FontField
{
    const char* name;
    int LOGFONT::*wide = nullptr;
    BYTE LOGFONT::*narrow = nullptr;
};

// Save and Load both walk this table, so a new font field needs only an entry here. Load fails on
// a value it cannot read, so a renamed or added entry makes settings saved earlier fail to load.
const FontField kFontFields[] = {
    {"Height", &LOGFONT::lfHeight},           {"Width", &LOGFONT::lfWidth},
    {"Escapement", &LOGFONT::lfEscapement},   {"Orientation", &LOGFONT::lfOrientation},
    {"Weight", &LOGFONT::lfWeight},           {"Italic", nullptr, &LOGFONT::lfItalic},
    {"Underline", nullptr, &LOGFONT::lfUnderline},
    {"StrikeOut", nullptr, &LOGFONT::lfStrikeOut},
    {"CharSet", nullptr, &LOGFONT::lfCharSet},
    {"OutPrecision", nullptr, &LOGFONT::lfOutPrecision},
    {"Quality", nullptr, &LOGFONT::lfQuality},
    {"PitchAndFamily", nullptr, &LOGFONT::lfPitchAndFamily},
};

QColor ColorOf(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

QFont FontFromLogFont(const LOGFONT& lf)
{
    QFont font;
    // The length is capped at 32 because a name may fill the array with no terminating zero.
    const QString face = QString::fromLocal8Bit(lf.lfFaceName, int(strnlen(lf.lfFaceName, 32)));
    if (!face.isEmpty())
        font.setFamily(face);
    // A negative height is the character height, a positive one the cell height; 0 the default.
    const int height = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
    // Both kinds of height are used as a pixel size: -12 and 12 each give 12, 0 gives 16 and 5000
    // is cut to 1000.
    font.setPixelSize(height > 0 ? std::min(height, 1000) : 16);
    // A weight of 0 leaves the font's default; others are held to 100 to 900, so 950 becomes 900.
    if (lf.lfWeight > 0)
        font.setWeight(QFont::Weight(std::clamp(int(lf.lfWeight), 100, 900)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    return font;
}

CVideoFilterCaption::CVideoFilterCaption()
    : CFilterVideo(recorderids::FILTER_VIDEO_CAPTION), m_pTemplate(std::make_unique<CNameTemplate>())
{
}

CVideoFilterCaption::~CVideoFilterCaption() = default;

// Copies the settings but not the prepared font, text or device context, so a clone needs its own
// Prepare. The template is copied by value into the clone's own object. A new setting has to be
// added to this list by hand.
std::unique_ptr<CFilter> CVideoFilterCaption::Clone() const
{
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

// Stops at the first failure, and what was written before it stays in the registry.
BOOL CVideoFilterCaption::Save(const QString& key)
{
    if (!CFilterVideo::Save(key))
        return FALSE;
    {
        CBCGPRegistrySP sp;
        CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
        if (!reg.CreateKey(key + kFont))
            return FALSE;
        for (const FontField& f : kFontFields)
            if (!reg.Write(f.name, f.wide ? int(m_LogFont.*f.wide) : int(m_LogFont.*f.narrow)))
                return FALSE;
        if (!reg.Write("FaceName", QString::fromLocal8Bit(m_LogFont.lfFaceName)))
            return FALSE;
    }
    {
        CBCGPRegistrySP sp;
        CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
        if (!reg.CreateKey(key) || !reg.Write("bOutLine", bOutLine) ||
            !reg.Write("Direction", Direction) || !reg.Write("Background", DWORD(Background)) ||
            !reg.Write("Foreground", DWORD(Foreground)) ||
            !reg.Write("ShadowColor", DWORD(ShadowColor)) || !reg.Write("Outline", DWORD(Outline)) ||
            !reg.Write("Transparent", Transparent) || !reg.Write("Wrap", Wrap) ||
            !reg.Write("UseShadow", UseShadow) || !reg.Write("UseOutlined", UseOutlined) ||
            !reg.Write("PosHor", PosHor) || !reg.Write("PosVer", PosVer))
            return FALSE;
    }
    return m_pTemplate->Save(key + kCaption);
}

// Not all or nothing: after a FALSE the filter keeps the values read up to the failure, next to
// its earlier ones.
BOOL CVideoFilterCaption::Load(const QString& key)
{
    if (!CFilterVideo::Load(key))
        return FALSE;
    {
        CBCGPRegistrySP sp;
        CBCGPRegistry& reg = sp.Create(FALSE, TRUE);
        if (!reg.Open(key + kFont))
            return FALSE;
        for (const FontField& f : kFontFields) {
            int value = 0;
            if (!reg.Read(f.name, value))
                return FALSE;
            if (f.wide)
                m_LogFont.*f.wide = value;
            else
                m_LogFont.*f.narrow = BYTE(value);
        }
        QString face;
        if (!reg.Read("FaceName", face))
            return FALSE;
        const QByteArray bytes = face.toLocal8Bit();
        // Clearing the array first provides the terminating zero. The size test below is strict so
        // that at least one zero byte remains after the name.
        std::memset(m_LogFont.lfFaceName, 0, sizeof(m_LogFont.lfFaceName));
        // A name that does not fit is read as empty.
        if (bytes.size() < qsizetype(sizeof(m_LogFont.lfFaceName)))
            std::memcpy(m_LogFont.lfFaceName, bytes.constData(), size_t(bytes.size()));
    }
    {
        CBCGPRegistrySP sp;
        CBCGPRegistry& reg = sp.Create(FALSE, TRUE);
        // The colours are read through DWORD locals that start from the present values. The chain
        // stops at the first failed read, so colours it never reached are assigned back unchanged.
        DWORD bg = Background, fg = Foreground, shadow = ShadowColor, outline = Outline;
        const BOOL ok = reg.Open(key) && reg.Read("bOutLine", bOutLine) &&
                        reg.Read("Direction", Direction) && reg.Read("Background", bg) &&
                        reg.Read("Foreground", fg) && reg.Read("ShadowColor", shadow) &&
                        reg.Read("Outline", outline) && reg.Read("Transparent", Transparent) &&
                        reg.Read("Wrap", Wrap) && reg.Read("UseShadow", UseShadow) &&
                        reg.Read("UseOutlined", UseOutlined) && reg.Read("PosHor", PosHor) &&
                        reg.Read("PosVer", PosVer);
        Background = bg;
        Foreground = fg;
        ShadowColor = shadow;
        Outline = outline;
        if (!ok)
            return FALSE;
    }
    return m_pTemplate->Load(key + kCaption);
}

BOOL CVideoFilterCaption::Prepare(CDC* dc, int width, int height)
{
    // Dropping the old state first means that a Prepare which fails leaves nothing for Draw to
    // use.
    Release();
    if (!dc || !dc->GetTarget())
        return FALSE;
    m_pDC = dc;
    m_font = FontFromLogFont(m_LogFont);
    // Direction numbers a grid of three by three, row by row: the remainder by 3 is the column and
    // the quotient the row. For a 640 by 480 frame, 5 gives column 2 and row 1, so the anchor is
    // (640, 240) with right alignment. Values outside 0 to 8 go to the nearest end.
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
        // In the middle row the baseline lies on the centre line, so the letters stand mostly
        // above it.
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
    // A template that gives no text does not fail Prepare; the text stays empty and Draw returns
    // FALSE.
    if (m_pTemplate->GetFileName(text))
        m_strText = text;
    return TRUE;
}

// Paints one pass of the text. The point is the anchor, not the top left corner; m_align says
// which part of the text lies on it. Draw has checked m_pDC before calling.
void CVideoFilterCaption::DrawTextAt(int x, int y, COLORREF color)
{
    Gdiplus::Image* target = m_pDC->GetTarget();
    QImage& surface = target->Surface();
    QPainter painter(&surface);
    // A bottom-up surface has its rows in reverse order, so the painter is flipped: with a height
    // of 480, y = 10 lands on row 470.
    if (target->BottomUp()) {
        painter.translate(0, surface.height());
        painter.scale(1, -1);
    }
    painter.setFont(m_font);
    const QFontMetrics metrics(m_font);
    const int w = metrics.horizontalAdvance(m_strText);
    int left = x;
    // TA_CENTER contains the TA_RIGHT bit, so the full mask is compared first; a plain bit test
    // would take centred text for right-aligned. With a width of 100, centring on 320 starts at
    // 270. TA_BASELINE contains TA_BOTTOM and is tested the same way below.
    if ((m_align & TA_CENTER) == TA_CENTER)
        left = x - w / 2;
    else if (m_align & TA_RIGHT)
        left = x - w;
    // QPainter places text by its baseline. With an ascent of 12 and a descent of 3, a top anchor
    // of 0 gives 12 and a bottom anchor of 480 gives 477.
    int baseline = y + metrics.ascent();
    if ((m_align & TA_BASELINE) == TA_BASELINE)
        baseline = y;
    else if (m_align & TA_BOTTOM)
        baseline = y - metrics.descent();
    // The box runs from the ascent to the descent, the full line height, and is as wide as the
    // text.
    if (!Transparent)
        painter.fillRect(QRect(left, baseline - metrics.ascent(), w, metrics.height()),
                         ColorOf(Background));
    painter.setPen(ColorOf(color));
    painter.drawText(QPoint(left, baseline), m_strText);
    ++m_lastDraws;
}

BOOL CVideoFilterCaption::Draw(CDC* dc, int width, int height)
{
    // Counts the passes of this call alone: 9 for the outline, 1 for the shadow and 1 for the
    // text, so 11 with both effects on.
    m_lastDraws = 0;
    if (!m_pDC || m_strText.isEmpty())
        return FALSE;
    const int x = m_anchor.x, y = m_anchor.y;
    // The outline is the text drawn at each offset of up to one pixel, the centre included. Order
    // matters: the foreground comes last so that it lies over the outline and the shadow.
    if (UseOutlined)
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                DrawTextAt(x + dx, y + dy, Outline);
    if (UseShadow)
        DrawTextAt(x + 1, y + 1, ShadowColor);
    DrawTextAt(x, y, Foreground);
    return TRUE;
}

// Forgets the device context without deleting it. The settings and the font stay, and calling this
// with nothing prepared is fine.
void CVideoFilterCaption::Release()
{
    m_pDC = nullptr;
    m_strText.clear();
}
