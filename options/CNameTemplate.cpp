/*
 * Builds the name and path of a capture file. A template owns three components in fixed slots, a
 * prefix, a date with time and a running number; GenerateName joins the enabled ones and moves the
 * number on, while PreviewName leaves it where it is. GetFilePath either asks for a whole path or
 * joins the folder from GetDirectory and the name from GetFileName. The component values are
 * stored in the template's own key, and FormatTemplateTime translates the format tables' Windows
 * codes for strftime.
 */
#include "options/CNameTemplate.h"

#include "options/CaptureOptionsSeams.h"
#include "settings/DataFolder.h"
#include "platform/registry/OptionFields.h"
#include "platform/base/Ask.h"
#include "resources/StringTable.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QCoreApplication>

#include <algorithm>
#include <clocale>
#include <cstring>

namespace {

constexpr UINT IDS_DEFAULT_FILENAME = 190; // "Quorvex"
constexpr UINT IDS_INPUT_STRING = 925;     // "Input String"

std::tm LocalNow()
{
    // A clock set in the seams replaces the system time, which makes the generated names
    // repeatable.
    const auto& clock = GetCaptureOptionsSeams().nameTemplateClock;
    const std::time_t now = clock ? clock() : std::time(nullptr);
    std::tm local{};
    // Fills the local struct, where localtime would use one static buffer shared between threads.
    localtime_r(&now, &local);
    return local;
}

bool IsCLocale(const char* name)
{
    // An unset name counts as the C locale, and the "C." test also catches forms such as C.UTF-8.
    return !name || !*name || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0 ||
           std::strncmp(name, "C.", 2) == 0;
}

// The locale's long date, which the original runtime gives for "%#x".
QString LongDate(const std::tm& local)
{
    // A null second argument only asks for the current locale and does not change it.
    const char* name = std::setlocale(LC_TIME, nullptr);
    // Gives the English form, such as "Tuesday, March 5, 2024". This calls back into
    // FormatTemplateTime, which ends because the format has no "%#x" that would lead here again.
    if (IsCLocale(name))
        return FormatTemplateTime("%A, %B %#d, %Y", local);
    // std::tm counts years from 1900 and months from 0, while QDate wants the calendar numbers.
    const QDate date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return QLocale(QString::fromLatin1(name)).toString(date, QLocale::LongFormat);
}

// The short date of the user's locale, which date format 0 stands for.
QString ShortDate(const std::tm& local)
{
    // The result may hold slashes, "03/05/24" in the C locale; GetFileName turns them into dashes.
    return FormatTemplateTime("%x", local);
}

} // namespace

// Indexed by DateFormat, in step with DateFormatNames, so an entry added or moved here needs the
// same change there. Entry 0 is a label and not a format: GetText handles 0 through ShortDate
// before it looks here.
const char* const DateFormatTable[DateFormatCount] = {
    "Default(Date)", "%A, %B %d, %Y", "%a, %b %d, %Y", "%#x",         "%Y-%#m-%#d",  "%y-%#m-%#d",
    "%y-%m-%d",      "%Y-%m-%d",      "%Y-%m-%d",      "%A %Y-%m-%d", "%a %Y-%m-%d",
};

const char* const DateFormatNames[DateFormatCount] = {
    "Default(Date)->",   "weekday month name->", "weekday month short->",
    "current locale->",  "yyyy-M-d->",           "yy-M-d->",
    "yy-MM-dd->",        "yyyy-MM-dd->",         "yyyy MM dd->",
    "dddd yyyy MM dd->", "dd yyyy MM d->",
};

// Indexed by TimeFormat, in step with TimeFormatNames. Unlike the dates, entry 0 is a real format.
// The parts are joined by dashes and dots because a colon is not allowed in Windows file names.
const char* const TimeFormatTable[TimeFormatCount] = {
    "%#H-%M-%#S",
    "%H-%M-%S",
    "%p %#I.%M.%S",
    "%p %I.%M.%S",
};

const char* const TimeFormatNames[TimeFormatCount] = {
    "H-mm-s->",
    "HH-mm-ss->",
    "tt h:mm:ss->",
    "tt hh:mm:ss->",
};

QString FormatTemplateTime(const char* format, const std::tm& local)
{
    // "%#" drops leading zeros there; glibc spells that "%-". "%#x" has no glibc form at all.
    QByteArray translated;
    QString out;
    // Formats what has gathered so far and empties it. strftime returns 0 when the text does not
    // fit the buffer, and passing that length on adds nothing instead of reading undefined bytes.
    auto flush = [&] {
        if (translated.isEmpty())
            return;
        char buffer[256];
        const size_t n = std::strftime(buffer, sizeof buffer, translated.constData(), &local);
        out += QString::fromLocal8Bit(buffer, qsizetype(n));
        translated.clear();
    };
    // Rewrites the format piece by piece: "%Y-%#m-%#d" is gathered as "%Y-%-m-%-d" and gives
    // "2024-3-5".
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == '#' && p[2]) {
            if (p[2] == 'x') {
                // The text before the long date has to be formatted first to keep its place in the
                // output.
                flush();
                out += LongDate(local);
            } else {
                translated += '%';
                translated += '-';
                translated += p[2];
            }
            // Together with the loop's own step this passes all three characters of the code.
            p += 2;
        } else if (p[0] == '%' && p[1]) {
            // Both characters are taken together, so the second percent sign of "%%" is not
            // mistaken for the start of a new code.
            translated += p[0];
            translated += p[1];
            ++p;
        } else {
            translated += *p;
        }
    }
    flush();
    return out;
}

// Components.

const OptionFields<CNameTemplateComponentPrefix>& CNameTemplateComponentPrefix::Fields()
{
    using namespace optionfields;
    static const OptionFields<CNameTemplateComponentPrefix> fields{
        Field("AutoFilePrefix", &CNameTemplateComponentPrefix::m_strPrefix),
    };
    return fields;
}

BOOL CNameTemplateComponentPrefix::Save(const QString& key)
{
    return Fields().Save(key, *this);
}

BOOL CNameTemplateComponentPrefix::Load(const QString& key)
{
    return Fields().Load(key, *this);
}

void CNameTemplateComponentDateAndTime::GetText(QString& text) const
{
    const std::tm local = LocalNow();
    QString date;
    // An index outside the table leaves its part empty and never reaches the array.
    if (DateFormat == 0)
        date = ShortDate(local);
    else if (DateFormat > 0 && DateFormat < DateFormatCount)
        date = FormatTemplateTime(DateFormatTable[DateFormat], local);
    QString time;
    if (TimeFormat >= 0 && TimeFormat < TimeFormatCount)
        time = FormatTemplateTime(TimeFormatTable[TimeFormat], local);

    switch (Mode) {
    case 0:
        text = date;
        break;
    case 1:
        text = time;
        break;
    case 2:
        text = date + " " + time;
        break;
    case 3:
        text = time + " " + date;
        break;
    default:
        text.clear();
        break;
    }
}

const OptionFields<CNameTemplateComponentDateAndTime>& CNameTemplateComponentDateAndTime::Fields()
{
    using namespace optionfields;
    static const OptionFields<CNameTemplateComponentDateAndTime> fields{
        Field("Mode", "DT", &CNameTemplateComponentDateAndTime::Mode),
    };
    return fields;
}

BOOL CNameTemplateComponentDateAndTime::Save(const QString& key)
{
    return Fields().Save(key, *this);
}

BOOL CNameTemplateComponentDateAndTime::Load(const QString& key)
{
    return Fields().Load(key, *this);
}

void CNameTemplateComponentAutomaticNumber::GetText(QString& text) const
{
    // A 1 in front keeps the leading zeros; digits from an edited file are held to the range the
    // pages offer, so the sum stays a number.
    const int digits = qBound(0, m_nDigits, 8);
    // The loop runs digits + 1 times to make room for the leading 1: 3 digits and counter 7 give
    // 10000 + 7, "10007". At 8 digits the base is 1,000,000,000, and adding a large counter would
    // pass the int range, hence the 64-bit type.
    qint64 base = 1;
    for (int i = 0; i <= digits; ++i)
        base *= 10;
    text = QString::number(base + m_nCounter);
}

void CNameTemplateComponentAutomaticNumber::GetNextText(QString& text)
{
    // The text is taken before the counter moves, so the first name carries the stored starting
    // number.
    GetText(text);
    // Adding 1 to the largest int would be undefined, so the count starts over at 0.
    m_nCounter = m_nCounter == std::numeric_limits<int>::max() ? 0 : m_nCounter + 1;
}

const OptionFields<CNameTemplateComponentAutomaticNumber>&
CNameTemplateComponentAutomaticNumber::Fields()
{
    using namespace optionfields;
    using C = CNameTemplateComponentAutomaticNumber;
    static const OptionFields<C> fields{
        Field("AutoStartingNum", &C::m_nCounter),
        Field("AutoNumPrefixDigits", &C::m_nDigits),
    };
    return fields;
}

BOOL CNameTemplateComponentAutomaticNumber::Save(const QString& key)
{
    return Fields().Save(key, *this);
}

BOOL CNameTemplateComponentAutomaticNumber::Load(const QString& key)
{
    return Fields().Load(key, *this);
}

// The template.

CNameTemplate::CNameTemplate() : Filename(LoadStringText(IDS_DEFAULT_FILENAME))
{
    BuildComponents();
}

// Runs the default constructor first because the assignment copies into existing components;
// without it the slots would still be null.
CNameTemplate::CNameTemplate(const CNameTemplate& other) : CNameTemplate()
{
    *this = other;
}

CNameTemplate::~CNameTemplate() = default;

void CNameTemplate::BuildComponents()
{
    // The slot decides the type: Prefix, DateAndTime and Number cast without a check, so each slot
    // has to hold exactly the class made here.
    Components[SlotPrefix] = std::make_unique<CNameTemplateComponentPrefix>(Filename);
    Components[SlotDateAndTime] = std::make_unique<CNameTemplateComponentDateAndTime>();
    Components[SlotNumber] = std::make_unique<CNameTemplateComponentAutomaticNumber>();
}

CNameTemplateComponentPrefix& CNameTemplate::Prefix() const
{
    return static_cast<CNameTemplateComponentPrefix&>(*Components[SlotPrefix]);
}

CNameTemplateComponentDateAndTime& CNameTemplate::DateAndTime() const
{
    return static_cast<CNameTemplateComponentDateAndTime&>(*Components[SlotDateAndTime]);
}

CNameTemplateComponentAutomaticNumber& CNameTemplate::Number() const
{
    return static_cast<CNameTemplateComponentAutomaticNumber&>(*Components[SlotNumber]);
}

CNameTemplate& CNameTemplate::operator=(const CNameTemplate& other)
{
    if (&other == this)
        return *this;
    Fields().Copy(other, *this);
    // Not part of the field table, so it needs its own copy and is not saved with the other
    // settings.
    ComponentEnabled = other.ComponentEnabled;
    // DefaultFolderId stays this object's own.
    return *this;
}

const OptionFields<CNameTemplate>& CNameTemplate::Fields()
{
    using namespace optionfields;
    using C = CNameTemplate;
    static const OptionFields<C> fields{
        Field("FileNamingMethod", &C::FileNamingMethod),
        Field("Directory", &C::Directory),
        Field("Filename", &C::Filename),
        Field("Extension", &C::Extension),
        // The components' own values follow in the same key, prefix, date and time, number.
        Part<C>(
            "",
            [](const C& o, const QString& key) {
                // Stops at the first component that fails, so those after it are not written and
                // the failure reaches Save's caller.
                return std::all_of(o.Components.begin(), o.Components.end(),
                                   [&](const auto& c) { return c->Save(key) != FALSE; });
            },
            [](C& o, const QString& key) {
                return std::all_of(o.Components.begin(), o.Components.end(),
                                   [&](const auto& c) { return c->Load(key) != FALSE; });
            })
            // Each component whole, with the formats the pages choose and the key does not keep.
            .CopyWith([](C& to, const C& from) {
                // Assigns the values into this template's own components; the two templates never
                // share a component object.
                to.Prefix() = from.Prefix();
                to.DateAndTime() = from.DateAndTime();
                to.Number() = from.Number();
            }),
    };
    return fields;
}

BOOL CNameTemplate::Save(const QString& key)
{
    return Fields().Save(key, *this);
}

BOOL CNameTemplate::Load(const QString& key)
{
    return Fields().Load(key, *this);
}

void CNameTemplate::GenerateName(QString& text)
{
    // Appends to text without clearing it, so the caller should pass an empty string to get the
    // name alone.
    for (int slot = 0; slot < 3; ++slot) {
        if (!ComponentEnabled[slot])
            continue;
        QString piece;
        // An enabled number moves on with each call: with 3 digits and counter 1, two calls give
        // 10001 and then 10002.
        Components[slot]->GetNextText(piece);
        if (slot != 0)
            text += ' ';
        text += piece;
    }
}

void CNameTemplate::PreviewName(QString& text) const
{
    for (int slot = 0; slot < 3; ++slot) {
        if (!ComponentEnabled[slot])
            continue;
        QString piece;
        // GetText leaves the counter alone, so the preview shows the number that the next
        // generated name will take.
        Components[slot]->GetText(piece);
        text += ' ';
        text += piece;
    }
}

BOOL CNameTemplate::GetFileName(QString& name)
{
    switch (FileNamingMethod) {
    case 0: {
        QString typed;
        // Cancelling and typing nothing both fail the call and leave the caller's name unchanged.
        if (!AskText(LoadStringText(IDS_INPUT_STRING), typed) || typed.isEmpty())
            return FALSE;
        name = typed;
        break;
    }
    case 1:
    case 3:
        // The fixed name bypasses the components, so the running number does not move for these
        // methods.
        name = Filename;
        break;
    case 2:
        GenerateName(name);
        break;
    default:
        break;
    }
    // A name is one path element: a separator in a date text or a typed name must not send the
    // file into another folder.
    name.replace('/', '-');
    return TRUE;
}

BOOL CNameTemplate::GetDirectory(QString& folder, UINT defaultFolderId)
{
    // The program's own folder is made with what leads to it (a new user may have no pictures
    // folder yet); a folder the user named is made one level at most.
    const bool ownFolder = Directory.isEmpty();
    // The default is written back into Directory, so later calls treat it as a set folder and a
    // later Save stores it.
    if (ownFolder)
        Directory = QDir::cleanPath(DefaultDataFolder(defaultFolderId));
    // Stored folders may carry the other platform's separators.
    const QString path = QString(Directory).replace('\\', '/');
    if (ownFolder)
        QDir().mkpath(path);
    else
        QDir().mkdir(path); // an existing folder is fine
    folder = path;
    // Judged by whether the folder is there, because mkdir also returns false for one that already
    // exists.
    return QFileInfo(path).isDir();
}

BOOL CNameTemplate::GetFilePath(QString& path)
{
    // Method 0 asks for the whole path here, so the name question in GetFileName is not reached
    // from this function.
    if (FileNamingMethod == 0)
        return PromptFilePath(path);
    QString folder;
    QString name;
    // The folder is checked first, so one that cannot be made does not use up a running number.
    if (!GetDirectory(folder, DefaultFolderId) || !GetFileName(name))
        return FALSE;
    // The dot is added here, so Extension is expected without one: "shots", "a" and "png" give
    // "shots/a.png".
    path = folder + "/" + name + "." + Extension;
    return TRUE;
}

BOOL GetDocumentsCaptureFolder(QString& folder)
{
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // mkpath also succeeds when the folder exists. If there is no documents location or it cannot
    // be made, the program's own folder is used. Both results end in a slash, ready for a file
    // name, and the call returns TRUE either way.
    if (!docs.isEmpty() && QDir().mkpath(docs)) {
        folder = docs + "/";
        return TRUE;
    }
    folder = QCoreApplication::applicationDirPath() + "/";
    return TRUE;
}
