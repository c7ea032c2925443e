#pragma once
// The user's locale settings, read once, and the turning of the locale's date and time pictures
// ("dddd, MMMM dd, yyyy") into strftime formats for the C library.

#include "platform/base/WinTypes.h"

#include <QDateTime>
#include <QString>

class CLocaleInfo
{
public:
    struct Values
    {
        QString negativeSign;
        QString decimalSeparator;
        QString thousandsSeparator;
        QString longDatePicture;
        QString shortDatePicture;
        QString timePicture;
        QString dateSeparator;
        QString timeSeparator;
    };

    // The values given (the process-wide object reads the user's locale).
    explicit CLocaleInfo(const Values& values);
    virtual ~CLocaleInfo() = default;

    // The process-wide object, made on first use from the user's locale.
    static CLocaleInfo& Instance();
    static Values ReadUserLocale();

    // Runs of separators (blank - / , . :) and of other characters; each run that is a picture
    // token becomes its strftime code, everything else passes unchanged.
    static QString PictureToFormat(const QString& picture);
    // The short date, a blank, and the time; the invalid-value text for an invalid value.
    QString FormatDateTime(const QDateTime& value) const;
    // The file time in local time, as FormatDateTime.
    QString FormatFileTime(const FILETIME& fileTime) const;

    const Values& GetValues() const { return m_values; }
    const QString& GetFixedTimePicture() const { return m_strFixedTimePicture; }

    static const char* const kInvalidDateTime;

private:
    Values m_values;
    QString m_strFixedTimePicture = "H:mm";
};
