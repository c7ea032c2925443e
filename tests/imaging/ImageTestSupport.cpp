/*
 * Builds deterministic test pictures, compares them pixel by pixel, runs outside programs on them,
 * and assembles TIFF and PNG files byte by byte. Every pixel comparison goes through PixelBgra,
 * which brings palette, 16-, 24- and 32-bit pictures to one 32-bit form, so pictures of different
 * depths can be compared. The ImageMagick comparison runs through RunProgram and reads its answer
 * from the program's text. The file builders return bytes in memory and leave writing them to the
 * caller.
 */
#include "ImageTestSupport.h"

#include "tests/common/TestSupport.h"

#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cstdlib>

namespace imagetest {

FCObjImage MakePicture(int width, int height, int bpp, bool alpha, bool bw)
{
    FCObjImage img(width, height, bpp);
    if (bpp <= 8) {
        const int n = img.GetPaletteCount();
        std::vector<RGBQUAD> pal(static_cast<size_t>(n));
        // 37 is odd, so the first byte of an entry differs for every i up to 255: a wrong index
        // cannot land on an equal colour. Values wrap at 256.
        for (int i = 0; i < n; ++i)
            pal[size_t(i)] = RGBQUAD{BYTE(i * 37 + 11), BYTE(i * 91 + 5), BYTE(255 - i * 13), 0};
        if (bw && bpp == 1) {
            pal[0] = RGBQUAD{0, 0, 0, 0};
            pal[1] = RGBQUAD{255, 255, 255, 0};
        }
        img.SetColorTable(0, n, pal.data());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // With 16 colours, x = 3 and y = 2 give 21 + 6 + 6 = 33, so index 1. The x * y
                // term makes the step along a row change from row to row.
                const int index = (x * 7 + y * 3 + x * y) % n;
                BYTE* row = img.GetBits(0, y);
                // At 4 bits an even x takes the high half of the byte and the other half is kept.
                // At 1 bit the leftmost pixel is the top bit, and bits are only ever set, so the
                // rows must start out zeroed.
                if (bpp == 8)
                    row[x] = BYTE(index);
                else if (bpp == 4)
                    row[x / 2] = BYTE(x % 2 ? (row[x / 2] & 0xF0) | index : (row[x / 2] & 0x0F) | index << 4);
                else if (index)
                    row[x / 8] = BYTE(row[x / 8] | 0x80 >> (x % 8));
            }
        return img;
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            BYTE* p = img.GetBits(x, y);
            // The max keeps a picture one pixel wide from dividing by zero; its blue is then 0.
            const BYTE b = BYTE(x * 255 / std::max(1, width - 1));
            const BYTE g = BYTE(y * 255 / std::max(1, height - 1));
            const BYTE r = BYTE((x * 31 + y * 17) & 0xFF);
            if (bpp == 16) {
                // Five bits a channel with red on top, stored low byte first: pure blue 255
                // becomes 31, the bytes 1F 00.
                const unsigned v = unsigned(r >> 3) << 10 | unsigned(g >> 3) << 5 | unsigned(b >> 3);
                p[0] = BYTE(v);
                p[1] = BYTE(v >> 8);
                continue;
            }
            p[0] = b;
            p[1] = g;
            p[2] = r;
            if (bpp == 32)
                p[3] = alpha ? BYTE(((x + y) * 29) & 0xFF) : 255;
        }
    return img;
}

// Neighbouring pixels differ little, which lossy compression keeps well. Red drifts around 128 and
// wraps to 0 once x - y reaches 512.
FCObjImage MakeSmoothPicture(int width, int height)
{
    FCObjImage img(width, height, 24);
    // A row's pixels follow each other, three bytes each: a row is found once, not per pixel
    // (the test programs are compiled without optimisation, and the pictures have 10^8 pixels).
    for (int y = 0; y < height; ++y) {
        BYTE* p = img.GetBits(0, y);
        for (int x = 0; x < width; ++x, p += 3) {
            p[0] = BYTE(x * 255 / std::max(1, width - 1));
            p[1] = BYTE(y * 255 / std::max(1, height - 1));
            p[2] = BYTE(128 + (x - y) / 4);
        }
    }
    return img;
}

// Blue is in the lowest byte and alpha in the highest, the order of Qt's ARGB32 value. Only a
// 32-bit picture gives its own alpha; the others get 255.
DWORD PixelBgra(const FCObjImage& img, int x, int y)
{
    if (img.ColorBits() <= 8) {
        const RGBQUAD q = img.GetPalette()[img.GetPixelData(x, y)];
        return DWORD(q.rgbBlue) | DWORD(q.rgbGreen) << 8 | DWORD(q.rgbRed) << 16 | 0xFF000000u;
    }
    if (img.ColorBits() == 24)
        return img.GetPixelData(x, y) | 0xFF000000u;
    // Only a 16-bit pixel is converted through a picture of its own: made for every pixel
    // compared, that picture was most of a large picture's comparing.
    if (img.ColorBits() == 16) {
        FCObjImage one;
        img.GetSubBlock(&one, RECT{x, y, x + 1, y + 1});
        one.ConvertToTrueColor(24);
        return one.GetPixelData(0, 0) | 0xFF000000u;
    }
    return img.GetPixelData(x, y);
}

// Returns -1 when the sizes differ, so a check for 0 fails then too. A pixel counts once however
// many channels are off, and a channel is off only when it differs by more than the tolerance.
long CountDifferent(const FCObjImage& a, const FCObjImage& b, int tolerance, bool compareAlpha)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return -1;
    // Alpha is left out unless both pictures are 32-bit, as the other depths have none of their
    // own.
    const bool alpha = compareAlpha && a.ColorBits() == 32 && b.ColorBits() == 32;
    long count = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const DWORD p = PixelBgra(a, x, y), q = PixelBgra(b, x, y);
            for (int c = 0; c < (alpha ? 4 : 3); ++c)
                if (std::abs(int((p >> (8 * c)) & 0xFF) - int((q >> (8 * c)) & 0xFF)) > tolerance) {
                    ++count;
                    break;
                }
        }
    return count;
}

// Returns the exit code, or -1 when the program does not start, crashes or runs past a minute. On
// a failed start or a timeout, output is left untouched.
int RunProgram(const QString& program, const QStringList& args, QString* output)
{
    QProcess p;
    // ImageMagick's compare prints its metric on the error channel, so both channels must be read.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return -1;
    if (output)
        *output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

long MagickDifference(const QString& a, const QString& b, const QString& fuzz)
{
    QStringList args{"-metric", "AE"};
    if (!fuzz.isEmpty())
        args << "-fuzz" << fuzz;
    args << a << b << "null:";
    QString out;
    const int code = RunProgram("compare", args, &out);
    // compare exits 0 for equal pictures, 1 for different ones, 2 on error.
    if (code != 0 && code != 1)
        return -1;
    bool ok = false;
    // Only the first word is the count, and it may come in exponent form: "1.5e+06" gives 1500000,
    // which an integer parse would refuse.
    const double n = out.trimmed().split(' ').first().toDouble(&ok);
    return ok ? long(n) : -1;
}

std::string Path(const QString& name)
{
    return testsupport::TempPath(name).toStdString();
}

// The layout is header, data, directory, then values too long for their entries. The data always
// starts at offset 8, so a caller can put strip offsets in the fields beforehand. TIFF wants
// entries in ascending tag order, hence the sort.
std::vector<BYTE> BuildTiff(std::vector<TiffField> fields, const std::vector<BYTE>& data)
{
    std::sort(fields.begin(), fields.end(),
              [](const TiffField& a, const TiffField& b) { return a.tag < b.tag; });
    std::vector<BYTE> out(8 + data.size(), 0);
    out[0] = out[1] = 'I';
    out[2] = 42;
    std::copy(data.begin(), data.end(), out.begin() + 8);
    auto put = [](std::vector<BYTE>& b, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.push_back(BYTE(v >> (8 * i)));
    };
    // A TIFF directory must begin at an even offset: 3 bytes of data end at 11, so it goes to 12.
    if (out.size() % 2)
        out.push_back(0);
    const uint32_t ifd = uint32_t(out.size());
    out[4] = BYTE(ifd), out[5] = BYTE(ifd >> 8), out[6] = BYTE(ifd >> 16), out[7] = BYTE(ifd >> 24);
    std::vector<BYTE> beyond;
    // The directory is a 2-byte count, 12 bytes an entry and a 4-byte link. At offset 12 with 10
    // fields, the long values start at 138.
    const uint32_t beyondAt = ifd + 2 + 12 * uint32_t(fields.size()) + 4;
    put(out, uint32_t(fields.size()), 2);
    for (const TiffField& f : fields) {
        const int size = f.type == 3 ? 2 : 4;
        put(out, f.tag, 2);
        put(out, f.type, 2);
        put(out, uint32_t(f.values.size()), 4);
        std::vector<BYTE> bytes;
        for (uint32_t v : f.values)
            put(bytes, v, size);
        // Two 16-bit values fit in the entry itself, padded at the end; three take 6 bytes, so the
        // entry holds their file offset instead.
        if (bytes.size() <= 4) {
            bytes.resize(4, 0);
            out.insert(out.end(), bytes.begin(), bytes.end());
        } else {
            put(out, beyondAt + uint32_t(beyond.size()), 4);
            beyond.insert(beyond.end(), bytes.begin(), bytes.end());
        }
    }
    // A zero link ends the chain of directories.
    put(out, 0, 4);
    out.insert(out.end(), beyond.begin(), beyond.end());
    return out;
}

uint32_t Crc32(const BYTE* p, size_t n)
{
    uint32_t c = 0xFFFFFFFF;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k)
            c = c & 1 ? 0xEDB88320 ^ (c >> 1) : c >> 1;
    }
    return ~c;
}

// The extra chunks go between IHDR and the image data in the order given. Rows must already be
// packed for the depth and colour type; their lengths and number are not checked against the
// header.
std::vector<BYTE> BuildPng(uint32_t width, uint32_t height, int colourType, int depth,
                           const std::vector<PngChunk>& chunks,
                           const std::vector<std::vector<BYTE>>& rows)
{
    std::vector<BYTE> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto put32 = [](std::vector<BYTE>& b, uint32_t v) {
        for (int i = 3; i >= 0; --i)
            b.push_back(BYTE(v >> (8 * i)));
    };
    auto chunk = [&](const std::string& type, const std::vector<BYTE>& data) {
        put32(out, uint32_t(data.size()));
        // Taken after the length is written, because a PNG chunk's checksum covers its type and
        // data but not its length.
        const size_t from = out.size();
        out.insert(out.end(), type.begin(), type.end());
        out.insert(out.end(), data.begin(), data.end());
        put32(out, Crc32(out.data() + from, out.size() - from));
    };
    std::vector<BYTE> header;
    put32(header, width);
    put32(header, height);
    header.insert(header.end(), {BYTE(depth), BYTE(colourType), 0, 0, 0});
    chunk("IHDR", header);
    for (const PngChunk& c : chunks)
        chunk(c.type, c.data);
    QByteArray raw;
    for (const std::vector<BYTE>& row : rows) {
        // Each row begins with its filter type; 0 means the bytes are stored unfiltered.
        raw.append(char(0));
        raw.append(reinterpret_cast<const char*>(row.data()), qsizetype(row.size()));
    }
    // qCompress puts the length before a zlib stream.
    const QByteArray packed = qCompress(raw).mid(4);
    chunk("IDAT", std::vector<BYTE>(packed.begin(), packed.end()));
    chunk("IEND", {});
    return out;
}

} // namespace imagetest
