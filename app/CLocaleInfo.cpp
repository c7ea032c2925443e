/*
 * Turns the system locale's date and time patterns into strftime formats and writes dates with
 * them. ReadUserLocale rewrites Qt's patterns in picture letters, PictureToFormat swaps those for
 * strftime codes at each formatting, and strftimeText calls the C library. FormatFileTime converts
 * and checks its value, then goes through FormatDateTime. Instance reads the locale once, so it
 * does not follow a later change.
 */
#include "app/CLocaleInfo.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

#include <cstring>
#include <ctime>
#include <limits>

const char* const CLocaleInfo::kInvalidDateTime = "Invalid DateTime";

namespace {

// Locale picture tokens and their strftime codes. The C library's "-" flag drops the leading
// zero (the form without padding that the pictures' single letters ask for).
struct Token
{
    const char* picture;
    const char* format;
};
const Token kTokens[] = {
    {"M", "%-m"},  {"MM", "%m"},  {"MMM", "%b"}, {"MMMM", "%B"}, {"d", "%-d"},  {"dd", "%d"},
    {"dddd", "%A"}, {"yy", "%y"},  {"yyyy", "%Y"}, {"H", "%-H"},   {"HH", "%H"},  {"h", "%-I"},
    {"hh", "%I"},  {"mm", "%M"},  {"ss", "%S"},  {"tt", "%p"},
};

constexpr qsizetype kMaxRun = 4095;
constexpr size_t kFormatBuffer = 256;

bool isSeparator(QChar c)
{
    return c == ' ' || c == '-' || c == '/' || c == ',' || c == '.' || c == ':';
}

QString strftimeText(const QString& format, const QDateTime& value)
{
    const QDate d = value.date();
    const QTime t = value.time();
    std::tm tm{};
    tm.tm_year = d.year() - 1900;
    tm.tm_mon = d.month() - 1;
    tm.tm_mday = d.day();
    // Qt counts Monday as 1 and Sunday as 7, the C library Sunday as 0; the remainder maps 7 to 0
    // and leaves the rest.
    tm.tm_wday = d.dayOfWeek() % 7;
    tm.tm_yday = d.dayOfYear() - 1;
    tm.tm_hour = t.hour();
    tm.tm_min = t.minute();
    tm.tm_sec = t.second();
    tm.tm_isdst = -1;
    char buffer[kFormatBuffer];
    // When the text does not fit the buffer, strftime returns 0 and the buffer's content is
    // undefined; building the string from the count gives an empty text then.
    const size_t n = std::strftime(buffer, sizeof buffer, format.toLocal8Bit().constData(), &tm);
    return QString::fromLocal8Bit(buffer, qsizetype(n));
}

// Qt's locale patterns in the system's picture letters.
QString qtPatternToPicture(QString pattern)
{
    // Time-zone names have no picture letter.
    pattern.remove(QRegularExpression(" ?\\bt+\\b"));
    return pattern.replace("AP", "tt").replace("ap", "tt");
}

QString firstSeparator(const QString& picture, const char* candidates)
{
    // toLatin1 gives 0 for a character outside Latin-1, and strchr finds the closing null of the
    // candidates for 0, so the range test is what turns such characters away.
    for (QChar c : picture)
        if (std::strchr(candidates, c.toLatin1()) && c.unicode() < 128)
            return QString(c);
    return {};
}

} // namespace

CLocaleInfo::CLocaleInfo(const Values& values) : m_values(values) {}

CLocaleInfo::Values CLocaleInfo::ReadUserLocale()
{
    const QLocale locale = QLocale::system();
    Values v;
    v.negativeSign = locale.negativeSign();
    v.decimalSeparator = locale.decimalPoint();
    v.thousandsSeparator = locale.groupSeparator();
    v.longDatePicture = qtPatternToPicture(locale.dateFormat(QLocale::LongFormat));
    v.shortDatePicture = qtPatternToPicture(locale.dateFormat(QLocale::ShortFormat));
    v.timePicture = qtPatternToPicture(locale.timeFormat(QLocale::LongFormat));
    v.dateSeparator = firstSeparator(v.shortDatePicture, "/-.");
    v.timeSeparator = firstSeparator(v.timePicture, ":.");
    return v;
}

CLocaleInfo& CLocaleInfo::Instance()
{
    static CLocaleInfo info(ReadUserLocale());
    return info;
}

// "M/d/yyyy" splits into the runs "M", "/", "d", "/" and "yyyy" and becomes "%-m/%-d/%Y". A run is
// compared as a whole, so "MMM" is never read as "MM" and "M", and a word that is no token stays
// as it is.
QString CLocaleInfo::PictureToFormat(const QString& picture)
{
    QString format;
    qsizetype i = 0;
    while (i < picture.size()) {
        const bool separators = isSeparator(picture[i]);
        qsizetype end = i;
        while (end < picture.size() && isSeparator(picture[end]) == separators && end - i < kMaxRun)
            ++end;
        const QString run = picture.mid(i, end - i);
        QString replaced = run;
        if (!separators)
            for (const Token& token : kTokens)
                if (run == QLatin1String(token.picture))
                    replaced = QLatin1String(token.format);
        format += replaced;
        i = end;
    }
    return format;
}

QString CLocaleInfo::FormatDateTime(const QDateTime& value) const
{
    if (!value.isValid())
        return kInvalidDateTime;
    return strftimeText(PictureToFormat(m_values.shortDatePicture), value) + " " +
           strftimeText(PictureToFormat(m_values.timePicture), value);
}

QString CLocaleInfo::FormatFileTime(const FILETIME& fileTime) const
{
    // 100-ns intervals from 1601 to 1970.
    constexpr qint64 kEpochDifference = 116444736000000000LL;
    const quint64 ticks = (quint64(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime;
    // Larger values would turn negative in the signed conversion below.
    if (ticks > quint64(std::numeric_limits<qint64>::max()))
        return kInvalidDateTime;
    // A millisecond has 10000 ticks: a value 10000000 ticks past the 1970 mark gives 1000, one
    // second.
    const qint64 msecs = (qint64(ticks) - kEpochDifference) / 10000;
    QDateTime value = QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone::utc()).toLocalTime();
    // The date-time value of the class library spans the years 100 to 9999.
    if (!value.isValid() || value.date().year() < 100 || value.date().year() > 9999)
        return kInvalidDateTime;
    return FormatDateTime(value);
}
