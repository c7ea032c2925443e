/*
 * Builds cursor images from three sources: the server's current cursor, glyphs of its cursor font,
 * and the bytes of cursor files. File data goes through CursorFromFileData, which sends animated
 * files to fromAni and the rest to fromCur; fromAni passes its first icon to fromCur, which picks
 * one entry for imageFromEntry to decode. Each path ends in premultiplied pixels with the rows top
 * down, or in null on failure. Standard cursors are drawn once and then shared from a cache under
 * a lock.
 */
#include "platform/x11/X11Cursor.h"

#include "platform/x11/X11Display.h"

#include <QFile>
#include <QImage>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace x11 {

namespace {

// Both the answer without a display and the lower bound of the cell size.
constexpr int kDefaultCellSize = 32;
// The largest cursor file read; real ones are a few kilobytes.
constexpr qint64 kMaxCursorFile = 4 << 20;

uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
// The top byte is widened before its shift, as 0x80 or more moved up 24 bits does not fit a signed
// int.
uint32_t le32(const uint8_t* p) { return uint32_t(p[0] | p[1] << 8 | p[2] << 16) | uint32_t(p[3]) << 24; }

uint32_t premultiply(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    // Adding 127 rounds to the nearest value: 3 at alpha 128 gives 511 / 255 = 2, where plain
    // division gives 1.
    return a << 24 | ((r * a + 127) / 255) << 16 | ((g * a + 127) / 255) << 8 | ((b * a + 127) / 255);
}

// The server's cursor font glyph for each standard cursor id (mask glyph = shape + 1).
int cursorFontShape(int id)
{
    switch (id) {
    case IDC_ARROW: return XC_left_ptr;
    case IDC_IBEAM: return XC_xterm;
    case IDC_WAIT: return XC_watch;
    case IDC_CROSS: return XC_crosshair;
    case IDC_UPARROW: return XC_sb_up_arrow;
    case IDC_SIZENWSE: return XC_bottom_right_corner;
    case IDC_SIZENESW: return XC_bottom_left_corner;
    case IDC_SIZEWE: return XC_sb_h_double_arrow;
    case IDC_SIZENS: return XC_sb_v_double_arrow;
    case IDC_SIZEALL: return XC_fleur;
    default: return -1;
    }
}

// Draws one glyph white on black and returns which pixels it set.
std::vector<uint8_t> glyphBits(Display* d, XFontStruct* font, int glyph, int w, int h, int ox, int oy)
{
    std::vector<uint8_t> bits(size_t(w) * size_t(h), 0);
    const Window root = DefaultRootWindow(d);
    const int depth = DefaultDepth(d, DefaultScreen(d));
    Pixmap pm = XCreatePixmap(d, root, unsigned(w), unsigned(h), unsigned(depth));
    GC gc = XCreateGC(d, pm, 0, nullptr);
    XSetFont(d, gc, font->fid);
    // A new pixmap has undefined contents, so it is filled with black before the glyph is drawn.
    XSetForeground(d, gc, 0);
    XFillRectangle(d, pm, gc, 0, 0, unsigned(w), unsigned(h));
    XSetForeground(d, gc, 0xFFFFFF);
    char ch = char(glyph);
    XDrawString(d, pm, gc, ox, oy, &ch, 1);
    if (XImage* img = XGetImage(d, pm, 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap)) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                bits[size_t(y) * size_t(w) + size_t(x)] = XGetPixel(img, x, y) != 0;
        XDestroyImage(img);
    }
    XFreeGC(d, gc);
    XFreePixmap(d, pm);
    return bits;
}

CursorHandle renderFontCursor(int shape)
{
    Display* d = GetDisplay();
    if (!d)
        return nullptr;
    ErrorTrap trap;
    XFontStruct* font = XLoadQueryFont(d, "cursor");
    if (!font)
        return nullptr;
    const int mask = shape + 1;
    // Xlib leaves per_char null when all glyphs share the same metrics. Both the shape and its
    // mask must lie in the font's range, since the mask's number indexes the table below.
    if (!font->per_char || mask > int(font->max_char_or_byte2) || shape < int(font->min_char_or_byte2)) {
        XFreeFont(d, font);
        return nullptr;
    }
    // The server sizes a glyph cursor by its mask glyph and puts the hot spot at the origin.
    const XCharStruct& m = font->per_char[mask - int(font->min_char_or_byte2)];
    auto img = std::make_shared<CursorImage>();
    // With lbearing -3 and rbearing 8 the width is 11 and the hot spot is at x 3. With lbearing 2
    // it is 6 + 2 = 8, the hot spot at 0, so the origin stays inside the picture.
    img->width = m.rbearing - m.lbearing + (m.lbearing > 0 ? m.lbearing : 0);
    img->height = m.ascent + m.descent;
    img->xhot = m.lbearing > 0 ? 0 : -m.lbearing;
    img->yhot = m.ascent;
    if (img->width <= 0 || img->height <= 0) {
        XFreeFont(d, font);
        return nullptr;
    }
    // Both glyphs are drawn in the same size and from the same origin, so their pixels line up.
    const std::vector<uint8_t> maskBits = glyphBits(d, font, mask, img->width, img->height, img->xhot, img->yhot);
    const std::vector<uint8_t> srcBits = glyphBits(d, font, shape, img->width, img->height, img->xhot, img->yhot);
    XFreeFont(d, font);
    if (trap.HadError())
        return nullptr;
    img->argb.resize(maskBits.size());
    // Shape pixels become black, pixels only in the mask white, and the rest transparent.
    for (size_t i = 0; i < maskBits.size(); ++i)
        img->argb[i] = srcBits[i] ? 0xFF000000u : (maskBits[i] ? 0xFFFFFFFFu : 0u);
    return img;
}

// One image of a cursor file: a PNG or a DIB with its AND mask.
CursorHandle imageFromEntry(const uint8_t* p, size_t n, int xhot, int yhot)
{
    if (n >= 8 && std::memcmp(p, "\x89PNG\r\n\x1a\n", 8) == 0) {
        QImage q = QImage::fromData(p, int(n), "PNG");
        if (q.isNull())
            return nullptr;
        q = q.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        auto img = std::make_shared<CursorImage>();
        img->width = q.width();
        img->height = q.height();
        img->xhot = xhot;
        img->yhot = yhot;
        img->argb.resize(size_t(q.width()) * size_t(q.height()));
        for (int y = 0; y < q.height(); ++y)
            std::memcpy(&img->argb[size_t(y) * size_t(q.width())], q.constScanLine(y), size_t(q.width()) * 4);
        return img;
    }
    // The first field is the header's own size, which also tells where the palette starts.
    if (n < 40 || le32(p) < 40)
        return nullptr;
    const int32_t w = int32_t(le32(p + 4));
    const int32_t h2 = int32_t(le32(p + 8));
    const int bpp = le16(p + 14);
    const uint32_t clrUsed = le32(p + 32);
    // The stored height counts the colour rows and the mask rows together, so it must be even: 64
    // means a picture of 32 rows.
    if (w <= 0 || w > 1024 || h2 <= 0 || h2 > 2048 || h2 % 2 != 0)
        return nullptr;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
        return nullptr;
    const int h = h2 / 2;
    size_t off = le32(p);
    // A colour count of zero, or one too large for the depth, means a full palette: at 8 bits, 0
    // gives 256 entries and 16 gives 16.
    size_t paletteCount = bpp <= 8 ? (clrUsed && clrUsed < (1u << bpp) ? clrUsed : (1u << bpp)) : 0;
    const uint8_t* palette = p + off;
    off += paletteCount * 4;
    // Rows are padded to four bytes: 33 pixels at 24 bits take 100 bytes, and their mask row takes
    // 8.
    const size_t xorStride = ((size_t(w) * size_t(bpp) + 31) / 32) * 4;
    const size_t andStride = ((size_t(w) + 31) / 32) * 4;
    // The offset is tested first, because n - off would wrap if the palette ran past the end.
    if (off > n || xorStride * size_t(h) > n - off)
        return nullptr;
    const uint8_t* xorBits = p + off;
    off += xorStride * size_t(h);
    // Some 32-bit cursors leave the AND mask out; their alpha says everything.
    const bool hasAnd = andStride * size_t(h) <= n - off;
    const uint8_t* andBits = hasAnd ? p + off : nullptr;

    auto img = std::make_shared<CursorImage>();
    img->width = w;
    img->height = h;
    img->xhot = xhot;
    img->yhot = yhot;
    img->argb.assign(size_t(w) * size_t(h), 0);
    // A 32-bit image whose alpha bytes are all zero counts as having no alpha: its pixels are then
    // opaque and the AND mask decides what shows.
    bool anyAlpha = false;
    if (bpp == 32)
        for (int y = 0; y < h && !anyAlpha; ++y)
            for (int x = 0; x < w; ++x)
                if (xorBits[size_t(y) * xorStride + size_t(x) * 4 + 3]) {
                    anyAlpha = true;
                    break;
                }
    // With neither alpha nor a mask, nothing tells which pixels are transparent.
    if (!anyAlpha && !hasAnd)
        return nullptr;
    std::vector<uint8_t> invert(size_t(w) * size_t(h), 0);
    bool anyInvert = false;
    for (int y = 0; y < h; ++y) {
        // The file stores its rows bottom up, so the top row of the picture is read from the last
        // one.
        const uint8_t* row = xorBits + size_t(h - 1 - y) * xorStride;
        const uint8_t* andRow = andBits ? andBits + size_t(h - 1 - y) * andStride : nullptr;
        for (int x = 0; x < w; ++x) {
            uint32_t b = 0, g = 0, r = 0, a = 255;
            if (bpp <= 8) {
                const int perByte = 8 / bpp;
                // The leftmost pixel sits in the highest bits: at 4 bits, x 0 shifts by 4 and x 1
                // by 0.
                const int shift = 8 - bpp - (x % perByte) * bpp;
                const size_t idx = (row[x / perByte] >> shift) & ((1 << bpp) - 1);
                // An index past the palette leaves the pixel black.
                if (idx < paletteCount) {
                    b = palette[idx * 4];
                    g = palette[idx * 4 + 1];
                    r = palette[idx * 4 + 2];
                }
            } else {
                const uint8_t* px = row + size_t(x) * size_t(bpp / 8);
                b = px[0];
                g = px[1];
                r = px[2];
                if (bpp == 32 && anyAlpha)
                    a = px[3];
            }
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            const bool andSet = andRow && !anyAlpha && ((andRow[x / 8] >> (7 - x % 8)) & 1);
            if (andSet) {
                // Transparent, or inverting where the colour is not black.
                if (r | g | b) {
                    // The colour stays 0 here; the mark alone carries the inversion.
                    invert[i] = 1;
                    anyInvert = true;
                }
                continue;
            }
            img->argb[i] = premultiply(a, r, g, b);
        }
    }
    if (anyInvert)
        img->invert = std::move(invert);
    return img;
}

CursorHandle fromCur(const uint8_t* p, size_t n)
{
    if (n < 6 || le16(p) != 0 || (le16(p + 2) != 2 && le16(p + 2) != 1))
        return nullptr;
    // Icon files are accepted too, but their entries hold other values where a cursor has its hot
    // spot, so an icon gets 0, 0.
    const bool isCursor = le16(p + 2) == 2;
    const size_t count = le16(p + 4);
    if (count == 0 || 6 + count * 16 > n)
        return nullptr;
    // The entry nearest the cell size, as the system picks one.
    const int cell = GetCursorCellSize();
    size_t best = 0;
    int bestDiff = 1 << 30;
    for (size_t i = 0; i < count; ++i) {
        // The width is one byte, in which 0 stands for 256.
        const int w = p[6 + i * 16] ? p[6 + i * 16] : 256;
        const int diff = std::abs(w - cell);
        // On a tie the earlier entry stays: for a cell of 32, a 24 listed before a 40 wins.
        if (diff < bestDiff) {
            bestDiff = diff;
            best = i;
        }
    }
    const uint8_t* e = p + 6 + best * 16;
    const size_t size = le32(e + 8), offset = le32(e + 12);
    if (offset > n || size > n - offset)
        return nullptr;
    const int xhot = isCursor ? le16(e + 4) : 0;
    const int yhot = isCursor ? le16(e + 6) : 0;
    CursorHandle img = imageFromEntry(p + offset, size, xhot, yhot);
    // A hot spot outside the picture is moved to its edge: x 40 in a width of 32 becomes 31. The
    // handle is const, so the change is made on a copy.
    if (img && (xhot >= img->width || yhot >= img->height)) {
        auto fixed = std::make_shared<CursorImage>(*img);
        fixed->xhot = std::min(xhot, img->width - 1);
        fixed->yhot = std::min(yhot, img->height - 1);
        return fixed;
    }
    return img;
}

// The first "icon" chunk inside the LIST "fram" of an animated cursor.
CursorHandle fromAni(const uint8_t* p, size_t n)
{
    // Skips the RIFF header of 12 bytes, which the caller has already checked for.
    size_t pos = 12;
    while (pos + 8 <= n) {
        const uint32_t size = le32(p + pos + 4);
        const size_t body = pos + 8;
        if (size > n - body)
            return nullptr;
        if (std::memcmp(p + pos, "LIST", 4) == 0 && size >= 4 && std::memcmp(p + body, "fram", 4) == 0) {
            size_t sub = body + 4;
            const size_t end = body + size;
            while (sub + 8 <= end) {
                const uint32_t subSize = le32(p + sub + 4);
                // The loop condition leaves at least 8 bytes before the end, so this subtraction
                // cannot wrap.
                if (subSize > end - sub - 8)
                    return nullptr;
                if (std::memcmp(p + sub, "icon", 4) == 0)
                    return fromCur(p + sub + 8, subSize);
                // Chunks are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14.
                sub += 8 + subSize + (subSize & 1);
            }
            return nullptr;
        }
        pos = body + size + (size & 1);
    }
    return nullptr;
}

} // namespace

CursorHandle GetCurrentCursor()
{
    Display* d = GetDisplay();
    if (!d)
        return nullptr;
    int event = 0, error = 0;
    // Asked once, on the first call that has a display; the answer then holds for the whole run.
    static const bool hasFixes = XFixesQueryExtension(d, &event, &error);
    if (!hasFixes)
        return nullptr;
    ErrorTrap trap;
    XFixesCursorImage* xc = XFixesGetCursorImage(d);
    if (!xc)
        return nullptr;
    auto img = std::make_shared<CursorImage>();
    img->width = xc->width;
    img->height = xc->height;
    img->xhot = xc->xhot;
    img->yhot = xc->yhot;
    img->argb.resize(size_t(xc->width) * size_t(xc->height));
    // XFixes gives each pixel as an unsigned long, which may be 64 bits wide, so they are narrowed
    // one by one.
    for (size_t i = 0; i < img->argb.size(); ++i)
        img->argb[i] = uint32_t(xc->pixels[i]);
    XFree(xc);
    return img;
}

bool GetCursorPos(POINT& pt)
{
    Display* d = GetDisplay();
    if (!d)
        return false;
    ErrorTrap trap;
    Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    // The query also returns false when the pointer is on another screen than the given window.
    if (!XQueryPointer(d, GetRootWindow(), &root, &child, &rx, &ry, &wx, &wy, &mask))
        return false;
    pt = POINT{rx, ry};
    return true;
}

CursorHandle LoadStandardCursor(int id)
{
    const int shape = cursorFontShape(id);
    if (shape < 0)
        return nullptr;
    static std::mutex m;
    static std::map<int, CursorHandle> cache;
    // Held while drawing too, so two threads cannot render the same cursor at once.
    std::lock_guard lock(m);
    auto it = cache.find(id);
    if (it != cache.end())
        return it->second;
    CursorHandle img = renderFontCursor(shape);
    // Failures are not cached, so the next call tries again.
    if (img)
        cache.emplace(id, img);
    return img;
}

CursorHandle CursorFromFileData(const QByteArray& data)
{
    const auto* p = reinterpret_cast<const uint8_t*>(data.constData());
    const size_t n = size_t(data.size());
    // The length is tested before the tags are compared, so short data goes to fromCur, which
    // checks its own header.
    if (n >= 12 && std::memcmp(p, "RIFF", 4) == 0 && std::memcmp(p + 8, "ACON", 4) == 0)
        return fromAni(p, n);
    return fromCur(p, n);
}

CursorHandle LoadCursorFromFile(const QString& path)
{
    QFile f(path);
    // The size is checked before reading, so an oversized file is never loaded into memory.
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly) || f.size() > kMaxCursorFile)
        return nullptr;
    return CursorFromFileData(f.readAll());
}

int GetCursorCellSize()
{
    Display* d = GetDisplay();
    if (!d)
        return kDefaultCellSize;
    // The cursor theme's size, where the user set one.
    const char* size = XGetDefault(d, "Xcursor", "size");
    // A missing or non-numeric setting gives 0, which the next line raises to the default. So 16
    // becomes 32, 48 stays, and 512 becomes 256.
    const int n = size ? std::atoi(size) : 0;
    return std::max(kDefaultCellSize, std::min(n, 256));
}

} // namespace x11
