#include "platform/shell/PathText.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace shell {

namespace {

constexpr char16_t kKeptByteBase = 0xDC00; // a kept byte b (0x80..0xFF) is U+DC00 + b

bool IsKeptByte(char16_t unit)
{
    return unit >= 0xDC80 && unit <= 0xDCFF;
}

bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at p (at most n bytes on), 0 if there is none:
// overlong forms, encoded surrogates and values past U+10FFFF are not well formed.
int SequenceLength(const unsigned char* p, size_t n)
{
    const unsigned char c = p[0];
    if (c < 0x80)
        return 1;
    int length = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0)
            low = 0xA0;
        else if (c == 0xED)
            high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0)
            low = 0x90;
        else if (c == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (size_t(length) > n || p[1] < low || p[1] > high)
        return 0;
    for (int i = 2; i < length; ++i)
        if (!IsContinuation(p[i]))
            return 0;
    return length;
}

} // namespace

QString PathText(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    QString text;
    text.reserve(qsizetype(n));
    size_t i = 0;
    while (i < n) {
        const int length = SequenceLength(p + i, n - i);
        if (length == 0) {
            text += QChar(char16_t(kKeptByteBase + p[i]));
            ++i;
            continue;
        }
        text += QString::fromUtf8(reinterpret_cast<const char*>(p + i), length);
        i += size_t(length);
    }
    return text;
}

QByteArray PathBytes(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype start = 0; // the first unit not yet encoded
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t unit = text[i].unicode();
        if (!IsKeptByte(unit) || (i > 0 && QChar::isHighSurrogate(text[i - 1].unicode())))
            continue;
        bytes += QStringView(text).mid(start, i - start).toUtf8();
        bytes += char(unit - kKeptByteBase);
        start = i + 1;
    }
    bytes += QStringView(text).mid(start).toUtf8();
    return bytes;
}

std::string PathString(const QString& text)
{
    return PathBytes(text).toStdString();
}

bool IsRegularFile(const QString& path)
{
    struct stat info {};
    return ::stat(PathBytes(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

QString WhyNotOpenable(const QString& path)
{
    struct stat info {};
    if (::stat(PathBytes(path).constData(), &info) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))
        return {};
    const char* what = S_ISFIFO(info.st_mode)  ? "a named pipe"
                       : S_ISCHR(info.st_mode) ? "a character device"
                       : S_ISBLK(info.st_mode) ? "a block device"
                       : S_ISSOCK(info.st_mode) ? "a socket"
                                                : "a special file";
    return QStringLiteral("it is %1, not a regular file").arg(QLatin1String(what));
}

QString ShownPath(const QString& text)
{
    QString shown = text;
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (IsKeptByte(shown[i].unicode()) && !(i > 0 && QChar::isHighSurrogate(shown[i - 1].unicode())))
            shown[i] = QChar(QChar::ReplacementCharacter);
    return shown;
}

QString TypedOverShown(const QString& original, const QString& typed)
{
    const QString shown = ShownPath(original);
    // A name longer than any file system takes is refused by the rename as it stands.
    if (shown == original || !typed.contains(QChar(QChar::ReplacementCharacter)) ||
        shown.size() * typed.size() > (1 << 20))
        return typed;
    // The longest common subsequence of the shown and the typed name lines up the characters the
    // user kept, wherever the edit was (names are short: a table of n x m is cheap).
    const qsizetype n = shown.size(), m = typed.size();
    std::vector<int> kept(size_t((n + 1) * (m + 1)), 0);
    const auto at = [&](qsizetype i, qsizetype j) -> int& { return kept[size_t(i * (m + 1) + j)]; };
    for (qsizetype i = n - 1; i >= 0; --i)
        for (qsizetype j = m - 1; j >= 0; --j)
            at(i, j) = shown[i] == typed[j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    QString result = typed;
    for (qsizetype i = 0, j = 0; i < n && j < m;) {
        if (shown[i] == typed[j]) {
            if (typed[j] == QChar(QChar::ReplacementCharacter))
                result[j] = original[i];
            ++i;
            ++j;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
    return result;
}

} // namespace shell
