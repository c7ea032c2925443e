#pragma once
// The caption burned into every recorded frame: a text from a name template (fixed, generated
// or asked once per recording, when the recording is prepared), at one of nine anchors, with an
// optional outline and shadow.

#include "filters/CFilter.h"

#include <QFont>
#include <QString>

#include <memory>

class CNameTemplate;

// The 60-byte font record profiles store.
struct LOGFONT
{
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char lfFaceName[32] = {};
    bool operator==(const LOGFONT&) const = default;
};
static_assert(sizeof(LOGFONT) == 60, "the font record is 60 bytes");

// Text alignment flags as the caption sets them.
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;

class CVideoFilterCaption : public CFilterVideo
{
public:
    CVideoFilterCaption();
    ~CVideoFilterCaption() override;
    std::unique_ptr<CFilter> Clone() const override;
    BOOL Save(const QString& key) override;
    BOOL Load(const QString& key) override;
    static const OptionFields<CVideoFilterCaption>& Fields();
    BOOL Prepare(CDC* dc, int width, int height) override;
    BOOL Draw(CDC* dc, int width, int height) override;
    void Release() override;

    void SetLogFont(const LOGFONT& font) { m_LogFont = font; }
    const LOGFONT& GetLogFont() const { return m_LogFont; }
    CNameTemplate& GetTemplate() const { return *m_pTemplate; }
    // The anchor point and alignment Prepare chose.
    POINT GetAnchor() const { return m_anchor; }
    UINT GetAlignment() const { return m_align; }
    // How many times the text was drawn by the last Draw.
    int GetLastDrawCount() const { return m_lastDraws; }
    const QString& GetText() const { return m_strText; }

    int bOutLine = 0;
    int Direction = 6;
    COLORREF Background = 0;
    COLORREF Foreground = 0x0000FF;
    COLORREF ShadowColor = 0x808080;
    COLORREF Outline = 0x00FFFF;
    int Transparent = 1;
    int Wrap = 0;
    int UseShadow = 0;
    int UseOutlined = 0;
    int PosHor = 0;
    int PosVer = 0;

private:
    void DrawTextAt(int x, int y, COLORREF color);

    LOGFONT m_LogFont;
    std::unique_ptr<CNameTemplate> m_pTemplate;
    QString m_strText;
    CDC* m_pDC = nullptr;
    QFont m_font;
    POINT m_anchor{0, 0};
    UINT m_align = 0;
    int m_lastDraws = 0;
};

// The font of a font record, and the record of a font (its height in pixels as a character
// height; a face name longer than the record holds is left empty).
QFont FontFromLogFont(const LOGFONT& font);
LOGFONT LogFontFromFont(const QFont& font);
