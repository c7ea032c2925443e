/*
 * Picks a cursor by CursorMethod and blends it into a captured image. DrawCursor fetches the
 * cursor, fills in the cell size when it is still unset, and passes a scaled rectangle to
 * DrawCursorImage, which walks the target pixels and looks up the source pixel for each. The
 * settings go through one field table that Save, Load and Dispatch share.
 */
#include "options/CCursorOptions.h"

#include "platform/registry/OptionFields.h"
#include "imaging/FCObjImage.h"

// CursorID is stored as an index into this table, so changing the order would change the cursor
// that saved settings select.
const int kStandardCursors[kStandardCursorCount] = {
    x11::IDC_ARROW,    x11::IDC_IBEAM,    x11::IDC_WAIT,   x11::IDC_CROSS,  x11::IDC_UPARROW,
    x11::IDC_SIZENWSE, x11::IDC_SIZENESW, x11::IDC_SIZEWE, x11::IDC_SIZENS, x11::IDC_SIZEALL,
};

const OptionFields<CCursorOptions>& CCursorOptions::Fields()
{
    using namespace optionfields;
    static const OptionFields<CCursorOptions> fields{
        Field("CursorFile", &CCursorOptions::CursorFile).Dispid(2),
        Field("CursorID", &CCursorOptions::CursorID).Dispid(3).Range(0, kStandardCursorCount - 1),
        Field("CursorMethod", &CCursorOptions::CursorMethod)
            .Dispid(1)
            .Range(CCursorOptions::NoCursor, CCursorOptions::FileCursor),
    };
    return fields;
}

BOOL CCursorOptions::Save(const QString& key)
{
    return Fields().Save(key, *this);
}

BOOL CCursorOptions::Load(const QString& key)
{
    return Fields().Load(key, *this);
}

int CCursorOptions::GetStandardCursorId() const
{
    // A stored index outside the table would read past it.
    if (CursorID < 0 || CursorID >= kStandardCursorCount)
        return 0;
    return kStandardCursors[CursorID];
}

x11::CursorHandle CCursorOptions::GetCursorIcon() const
{
    switch (CursorMethod) {
    case ActualCursor: {
        POINT pt{0, 0};
        x11::GetCursorPos(pt);
        return GetCursorAtPoint(pt);
    }
    case StandardCursor:
        return x11::LoadStandardCursor(GetStandardCursorId());
    case FileCursor:
        return x11::LoadCursorFromFile(CursorFile);
    default:
        return nullptr;
    }
}

BOOL CCursorOptions::InitCursorSize()
{
    m_nCursorWidth = x11::GetCursorCellSize();
    m_nCursorHeight = m_nCursorWidth;
    return TRUE;
}

BOOL CCursorOptions::DrawCursor(FCObjImage& dc, int x, int y, float fScaleX, float fScaleY)
{
    const x11::CursorHandle cursor = GetCursorIcon();
    if (!cursor)
        return TRUE;
    if (m_nCursorWidth <= 0 || m_nCursorHeight <= 0)
        InitCursorSize();
    // The hot spot is taken off before scaling, so it shrinks or grows with the cursor: x 100, hot
    // spot 4 and scale 0.5 give left 48.
    const int left = int(float(x - cursor->xhot) * fScaleX);
    const int top = int(float(y - cursor->yhot) * fScaleY);
    const int width = int(float(m_nCursorWidth) * fScaleX);
    const int height = int(float(m_nCursorHeight) * fScaleY);
    DrawCursorImage(dc, *cursor, left, top, width, height, fScaleX, fScaleY);
    return TRUE;
}

const DispatchTable<CCursorOptions>& CCursorOptions::Dispatch()
{
    static const DispatchTable<CCursorOptions> table = Fields().Dispatch();
    return table;
}

x11::CursorHandle GetCursorAtPoint(POINT)
{
    return x11::GetCurrentCursor();
}

void DrawCursorImage(FCObjImage& dc, const x11::CursorImage& cursor, int left, int top,
                     int width, int height, float fScaleX, float fScaleY)
{
    const int bpp = dc.ColorBits();
    // The loops divide by the scales, so zero and negative ones are turned away here.
    if (!dc.IsValidImage() || (bpp != 24 && bpp != 32) || fScaleX <= 0 || fScaleY <= 0)
        return;
    // Clipping the bounds first keeps px inside the image. With left -8 and scale 1 the loop
    // starts at x 0 and sx at 8, so the hidden columns are skipped.
    const int x0 = std::max(left, 0), y0 = std::max(top, 0);
    const int x1 = std::min(left + width, dc.Width()), y1 = std::min(top + height, dc.Height());
    const int step = bpp / 8;
    for (int y = y0; y < y1; ++y) {
        // Maps the target row back to a source row: at scale 2 the first two rows both read row 0.
        // A cell larger than the cursor image ends at the break.
        const int sy = int(float(y - top) / fScaleY);
        if (sy >= cursor.height)
            break;
        BYTE* px = dc.GetBits(x0, y);
        for (int x = x0; x < x1; ++x, px += step) {
            const int sx = int(float(x - left) / fScaleX);
            if (sx >= cursor.width)
                break;
            const size_t i = size_t(sy) * size_t(cursor.width) + size_t(sx);
            if (!cursor.invert.empty() && cursor.invert[i]) {
                px[0] = BYTE(255 - px[0]);
                px[1] = BYTE(255 - px[1]);
                px[2] = BYTE(255 - px[2]);
                continue;
            }
            const uint32_t c = cursor.argb[i];
            const uint32_t a = c >> 24;
            if (a == 0)
                continue;
            // The colour is added without being multiplied by alpha, so argb has to hold
            // premultiplied values. Adding 127 rounds the division: alpha 128 and colour 64 over
            // 200 give 64 + (200 * 127 + 127) / 255 = 164.
            const uint32_t keep = 255 - a;
            px[0] = BYTE((c & 0xFF) + (px[0] * keep + 127) / 255);
            px[1] = BYTE(((c >> 8) & 0xFF) + (px[1] * keep + 127) / 255);
            px[2] = BYTE(((c >> 16) & 0xFF) + (px[2] * keep + 127) / 255);
            if (step == 4)
                px[3] = BYTE(a + (px[3] * keep + 127) / 255);
        }
    }
}
