/*
 * Converts between code page bytes and Qt strings through iconv, with UTF-32 as the form in
 * between. Both directions turn the page number into an iconv name, fetch a cached converter from
 * one shared table, and hold the table's lock until the conversion ends. Converters are reset
 * before use because an earlier call may have left state in them. The single-byte test is built on
 * the encoder and recognises failure by a fallback byte of zero.
 */
#include "platform/rtfcodec/RtfCodePages.h"

#include <QHash>
#include <QMutex>

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace rtf {
namespace {

// Returns null for a page not listed, which NameOrDefault turns into CP1252.
const char* IconvName(int codePage)
{
    switch (codePage) {
    case 437: return "CP437";
    case 850: return "CP850";
    case 852: return "CP852";
    case 866: return "CP866";
    case 874: return "CP874";
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    case 1250: return "CP1250";
    case 1251: return "CP1251";
    case 1252: return "CP1252";
    case 1253: return "CP1253";
    case 1254: return "CP1254";
    case 1255: return "CP1255";
    case 1256: return "CP1256";
    case 1257: return "CP1257";
    case 1258: return "CP1258";
    case 1361: return "JOHAB";
    case 10000: return "MACINTOSH";
    case 65001: return "UTF-8";
    default: return nullptr;
    }
}

const char* NameOrDefault(int codePage)
{
    const char* name = IconvName(codePage);
    return name ? name : "CP1252";
}

// One converter per direction, opened on demand; iconv_t keeps shift state, so each call resets
// it and the whole table is guarded.
struct Converters
{
    // get() does not lock by itself: callers take this before calling it and keep it until their
    // last iconv call, as the converter they receive is shared.
    QMutex lock;
    QHash<QByteArray, iconv_t> open;
    ~Converters()
    {
        for (iconv_t cd : open)
            iconv_close(cd);
    }
    iconv_t get(const char* to, const char* from)
    {
        // The key names both ends, as in "UTF-32LE<CP1252", so the two directions of a page get
        // separate converters.
        const QByteArray key = QByteArray(to) + '<' + from;
        auto it = open.find(key);
        if (it != open.end())
            return it.value();
        iconv_t cd = iconv_open(to, from);
        // A failed open is stored too, so it is not tried again; callers must compare the result
        // with iconv_t(-1).
        open.insert(key, cd);
        return cd;
    }
};

Converters& Table()
{
    // A local static is constructed on first use, and the language makes that safe when several
    // threads arrive at once.
    static Converters table;
    return table;
}

} // namespace

// A caller that gets 0 should put its own page in its place, because the functions below would
// treat 0 as an unknown page and use CP1252.
int CodePageForCharset(int charset)
{
    switch (charset) {
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0; // 0 ANSI, 1 default, 2 symbol: the document's page
    }
}

QString DecodeCodePage(const QByteArray& bytes, int codePage)
{
    if (bytes.isEmpty())
        return {};
    Converters& table = Table();
    QMutexLocker locker(&table.lock);
    // Naming the byte order keeps iconv from putting a byte order mark in front. The output is
    // then read directly as char32_t, which relies on a little-endian machine.
    iconv_t cd = table.get("UTF-32LE", NameOrDefault(codePage));
    if (cd == iconv_t(-1))
        return QString::fromLatin1(bytes);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);

    std::u32string out;
    out.reserve(size_t(bytes.size()));
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    // Output passes through a buffer of 256 characters, so longer input takes several rounds of
    // the loop.
    std::vector<char32_t> chunk(256);
    while (inLeft > 0) {
        char* outPtr = reinterpret_cast<char*>(chunk.data());
        size_t outLeft = chunk.size() * sizeof(char32_t);
        const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        const size_t produced = (chunk.size() * sizeof(char32_t) - outLeft) / sizeof(char32_t);
        out.append(chunk.data(), produced);
        if (rc != size_t(-1))
            break;
        // The buffer is full but nothing is wrong: iconv has already moved the input pointer and
        // count, so the next round goes on from there.
        if (errno == E2BIG)
            continue;
        // A byte that is no character here, or a lead byte with nothing after it.
        out.push_back(U'\uFFFD');
        // Skips just one byte and starts afresh, so what follows is still decoded. In UTF-8 the
        // bytes 41 FF 42 give A, U+FFFD and B.
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return QString::fromUcs4(out.data(), qsizetype(out.size()));
}

QByteArray EncodeCodePage(const QString& text, int codePage, char fallback)
{
    // Works in whole code points, so a character outside the basic plane yields one fallback and
    // not one for each surrogate.
    const QList<uint> chars = text.toUcs4();
    QByteArray out;
    out.reserve(text.size());
    Converters& table = Table();
    QMutexLocker locker(&table.lock);
    iconv_t cd = table.get(NameOrDefault(codePage), "UTF-32LE");
    for (uint ch : chars) {
        // ASCII is copied as it stands for each page, even when no converter could be opened.
        if (ch < 0x80) {
            out.append(char(ch));
            continue;
        }
        if (cd == iconv_t(-1)) {
            out.append(fallback);
            continue;
        }
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char32_t c = char32_t(ch);
        char* in = reinterpret_cast<char*>(&c);
        size_t inLeft = sizeof(c);
        char buf[16];
        char* outPtr = buf;
        size_t outLeft = sizeof(buf);
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == size_t(-1)) {
            out.append(fallback);
            continue;
        }
        // Flushes what the converter still holds into the same buffer, so the bytes of this
        // character are complete before they are appended.
        iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
        out.append(buf, qsizetype(sizeof(buf) - outLeft));
    }
    return out;
}

bool EncodeCharSingleByte(char32_t ch, int codePage, unsigned char* byte)
{
    if (ch < 0x80) {
        *byte = static_cast<unsigned char>(ch);
        return true;
    }
    // Zero can serve as the failure mark because ASCII, including NUL, was dealt with above. In
    // page 1252 U+00E9 gives the byte E9; in page 932 U+3042 gives two bytes, so the result is
    // false and *byte is left alone.
    const QByteArray bytes = EncodeCodePage(QString::fromUcs4(&ch, 1), codePage, '\0');
    if (bytes.size() != 1 || bytes[0] == '\0')
        return false;
    *byte = static_cast<unsigned char>(bytes[0]);
    return true;
}

} // namespace rtf
