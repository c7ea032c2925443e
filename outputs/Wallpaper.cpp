/*
 * Shows a picture as the desktop background and remembers its path and style under one settings
 * key. SetWallpaper stores the path, reads the stored style, paints the picture for the X root
 * window and then runs the setter of the desktop named in XDG_CURRENT_DESKTOP, whose result
 * decides when there is one. The setters drive command-line tools through RunDesktopProgram and
 * fill a failure text for the message. SetWallpaperStyle only stores, so a new style has to be
 * stored before SetWallpaper is called. GetWallpaperPath asks the desktop first and falls back to
 * the stored path.
 */
#include "outputs/Wallpaper.h"

#include "outputs/DesktopProgram.h"
#include "platform/base/Ask.h"
#include "platform/base/QuorvexPaths.h"
#include "platform/registry/OptionFields.h"
#include "platform/x11/X11RootBackground.h"

#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QUrl>

#include <functional>
#include <vector>

namespace {

const QString kDesktopKey = QStringLiteral("Control Panel\\Desktop");
const QString kFileName = QStringLiteral("Quorvex wallpaper.bmp");

// A desktop that draws its own background, and how to tell it and ask it.
struct DesktopSetter
{
    QStringList desktops; // names in XDG_CURRENT_DESKTOP
    QString program;
    // Shows the path (empty: no picture) in the style; false with the reason.
    std::function<bool(const QString& path, int style, QString* failure)> apply;
    // The desktop's current picture; empty when it cannot say.
    std::function<QString()> current;
};

QString Unquote(QString text)
{
    text = text.trimmed();
    if (text.size() >= 2 && (text.startsWith('\'') || text.startsWith('"')))
        text = text.mid(1, text.size() - 2);
    return text;
}

QString GsettingsGet(const QString& schema, const QString& key)
{
    QString out;
    if (!RunDesktopProgram(QStringLiteral("gsettings"), {QStringLiteral("get"), schema, key}, &out))
        return {};
    return Unquote(out);
}

bool GsettingsSet(const QString& schema, const QString& key, const QString& value,
                  QString* failure)
{
    return RunDesktopProgram(QStringLiteral("gsettings"), {QStringLiteral("set"), schema, key, value},
                             nullptr, failure);
}

QString GsettingsOptions(int style)
{
    // Indexed by the style, so only 0, 1 and 2 may come in. GetWallpaperStyle yields no other
    // value.
    static const char* const kNames[] = {"centered", "wallpaper", "stretched"};
    return QString::fromLatin1(kNames[style]);
}

QString FileUri(const QString& path)
{
    return path.isEmpty() ? QString() : QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// A desktop that sees the value it already holds does not load the file again; the file has new
// pixels, so the value is cleared first and set again.
bool GsettingsPicture(const QString& schema, const QString& key, const QString& value,
                      QString* failure)
{
    // The clearing step is needed only when the same non-empty value is already set; if it fails,
    // the picture is not set again and failure keeps the reason.
    if (!value.isEmpty() && GsettingsGet(schema, key) == value &&
        !GsettingsSet(schema, key, QString(), failure))
        return false;
    return GsettingsSet(schema, key, value, failure);
}

bool ApplyGnome(const QString& path, int style, QString* failure)
{
    const QString schema = QStringLiteral("org.gnome.desktop.background");
    const QString uri = FileUri(path);
    if (!GsettingsSet(schema, QStringLiteral("picture-options"),
                      path.isEmpty() ? QStringLiteral("none") : GsettingsOptions(style), failure) ||
        !GsettingsPicture(schema, QStringLiteral("picture-uri"), uri, failure))
        return false;
    // The dark-style picture only exists on newer desktops.
    GsettingsPicture(schema, QStringLiteral("picture-uri-dark"), uri, nullptr);
    return true;
}

QString CurrentGnome()
{
    const QString uri = GsettingsGet(QStringLiteral("org.gnome.desktop.background"),
                                     QStringLiteral("picture-uri"));
    // An address that is not a local file turns into an empty path, and GetWallpaperPath then uses
    // the stored one.
    return uri.isEmpty() ? QString() : QUrl(uri).toLocalFile();
}

bool ApplyMate(const QString& path, int style, QString* failure)
{
    const QString schema = QStringLiteral("org.mate.background");
    return GsettingsSet(schema, QStringLiteral("picture-options"),
                        path.isEmpty() ? QStringLiteral("none") : GsettingsOptions(style),
                        failure) &&
           GsettingsPicture(schema, QStringLiteral("picture-filename"), path, failure);
}

QString CurrentMate()
{
    return GsettingsGet(QStringLiteral("org.mate.background"), QStringLiteral("picture-filename"));
}

const QString kXfceChannel = QStringLiteral("xfce4-desktop");

// The desktop's backdrop properties ending in the name; the first monitor's when it lists none.
QStringList XfceProperties(const QString& name)
{
    QString out;
    QStringList found;
    if (RunDesktopProgram(QStringLiteral("xfconf-query"), {"-c", kXfceChannel, "-l"}, &out)) {
        // The slash belongs to the match: "/backdrop/screen0/monitorHDMI-1/workspace0/last-image"
        // ends in "/last-image", while a property merely ending in the same letters does not.
        for (const QString& line : out.split('\n', Qt::SkipEmptyParts))
            if (line.trimmed().endsWith('/' + name))
                found << line.trimmed();
    }
    // The list is never empty after this, which CurrentXfce relies on when it calls first().
    if (found.isEmpty())
        found << QStringLiteral("/backdrop/screen0/monitor0/workspace0/") + name;
    return found;
}

bool XfceSet(const QString& property, const QString& type, const QString& value, QString* failure)
{
    // -n creates the property when it does not exist yet, and a new property needs its type from
    // -t.
    return RunDesktopProgram(QStringLiteral("xfconf-query"),
                             {"-c", kXfceChannel, "-p", property, "-n", "-t", type, "-s", value},
                             nullptr, failure);
}

bool ApplyXfce(const QString& path, int style, QString* failure)
{
    // image-style: 0 none, 1 centred, 2 tiled, 3 stretched.
    const QString styleValue = QString::number(path.isEmpty() ? 0 : style + 1);
    for (const QString& property : XfceProperties(QStringLiteral("image-style")))
        if (!XfceSet(property, QStringLiteral("int"), styleValue, failure))
            return false;
    // Each listed monitor and workspace has its own picture, so all of them are set; the first
    // failure ends the run and leaves the rest as they were.
    for (const QString& property : XfceProperties(QStringLiteral("last-image"))) {
        QString now;
        RunDesktopProgram(QStringLiteral("xfconf-query"), {"-c", kXfceChannel, "-p", property},
                          &now);
        // Cleared first for the same reason as in GsettingsPicture: the wallpaper output reuses
        // one file name, so the path alone would not change.
        if (!path.isEmpty() && now.trimmed() == path &&
            !XfceSet(property, QStringLiteral("string"), QString(), failure))
            return false;
        if (!XfceSet(property, QStringLiteral("string"), path, failure))
            return false;
    }
    return true;
}

QString CurrentXfce()
{
    QString out;
    const QString property = XfceProperties(QStringLiteral("last-image")).first();
    if (!RunDesktopProgram(QStringLiteral("xfconf-query"), {"-c", kXfceChannel, "-p", property},
                           &out))
        return {};
    return out.trimmed();
}

bool ApplyLxqt(const QString& path, int style, QString* failure)
{
    static const char* const kModes[] = {"center", "tile", "stretch"};
    if (path.isEmpty())
        return RunDesktopProgram(QStringLiteral("pcmanfm-qt"),
                                 {QStringLiteral("--wallpaper-mode=color")}, nullptr, failure);
    return RunDesktopProgram(QStringLiteral("pcmanfm-qt"),
                             {QStringLiteral("--set-wallpaper=") + path,
                              QStringLiteral("--wallpaper-mode=") + kModes[style]},
                             nullptr, failure);
}

bool ApplyPlasma(const QString& path, int, QString* failure)
{
    if (path.isEmpty())
        return true; // the tool has no "no picture"; the root background is cleared
    return RunDesktopProgram(QStringLiteral("plasma-apply-wallpaperimage"), {path}, nullptr,
                             failure);
}

const std::vector<DesktopSetter>& Setters()
{
    // The first entry that holds the name wins. An empty last field marks a desktop that cannot
    // report its picture, so GetWallpaperPath uses the stored path there.
    static const std::vector<DesktopSetter> setters{
        {{"GNOME", "Cinnamon", "X-Cinnamon", "Budgie"}, "gsettings", ApplyGnome, CurrentGnome},
        {{"MATE"}, "gsettings", ApplyMate, CurrentMate},
        {{"XFCE"}, "xfconf-query", ApplyXfce, CurrentXfce},
        {{"LXQt"}, "pcmanfm-qt", ApplyLxqt, {}},
        {{"KDE"}, "plasma-apply-wallpaperimage", ApplyPlasma, {}},
    };
    return setters;
}

// The setter of the desktop XDG_CURRENT_DESKTOP names; none for a bare X session.
const DesktopSetter* CurrentDesktopSetter()
{
    // The variable may list several names: "ubuntu:GNOME" finds no setter for the first and takes
    // the GNOME entry for the second. Unset or empty gives no names and so null.
    const QStringList names =
        qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(':', Qt::SkipEmptyParts);
    for (const QString& name : names)
        for (const DesktopSetter& setter : Setters())
            if (setter.desktops.contains(name, Qt::CaseInsensitive))
                return &setter;
    return nullptr;
}

// The picture the desktop key remembers; the style is kept apart, as the two are written at
// different times.
struct DesktopPicture
{
    QString path;
};

const OptionFields<DesktopPicture>& DesktopPictureFields()
{
    static const OptionFields<DesktopPicture> fields{
        optionfields::Entry("Wallpaper", &DesktopPicture::path),
    };
    return fields;
}

// The style as the desktop key keeps it. Only some desktops keep "WallpaperStyle"; where it is
// kept it is written back, and its stretched picture wins over the tile value, which then says
// "0".
struct DesktopStyle
{
    int style = WallpaperStyle::Centred;
    // Set while loading when "WallpaperStyle" is there; saving then writes that value too.
    bool keepsStyleValue = false;
};

const OptionFields<DesktopStyle>& DesktopStyleFields()
{
    using namespace optionfields;
    using D = DesktopStyle;
    // Used when reading and when writing "TileWallPaper", so both sides agree on which value
    // counts. The lambdas copy it, because the static fields outlive this local.
    const auto stretchedByStyleValue = [](const D& d) {
        return d.keepsStyleValue && d.style == WallpaperStyle::Stretched;
    };
    static const OptionFields<D> fields{
        Entry<D>(
            "WallpaperStyle", FieldType::Text,
            [](const D& d) {
                if (!d.keepsStyleValue)
                    return QVariant(); // not written
                return QVariant(QString::fromLatin1(d.style == WallpaperStyle::Stretched ? "2" : "0"));
            },
            [](D& d, const QVariant& v) {
                // Any kept value other than "2" leaves the choice to the tile value.
                d.keepsStyleValue = v.isValid();
                if (v.toString().trimmed() == QLatin1String("2"))
                    d.style = WallpaperStyle::Stretched;
            })
            .OwnMissing(),
        Entry<D>(
            "TileWallPaper", FieldType::Text,
            [stretchedByStyleValue](const D& d) {
                // Stretched is "0" here beside a "WallpaperStyle" of "2", but "2" when that value
                // is not kept; tiled is "1" either way.
                return QVariant(QString::number(stretchedByStyleValue(d) ? 0 : d.style));
            },
            [stretchedByStyleValue](D& d, const QVariant& v) {
                // This reads after "WallpaperStyle", because the test needs what that entry has
                // set. With "2" and "0" stored, the "0" would otherwise turn stretched into
                // centred.
                if (stretchedByStyleValue(d))
                    return;
                const QString tile = v.toString().trimmed();
                d.style = tile == QLatin1String("1")   ? WallpaperStyle::Tiled
                          : tile == QLatin1String("2") ? WallpaperStyle::Stretched
                                                       : WallpaperStyle::Centred;
            })
            .OwnMissing()
            .ReadLast(),
    };
    return fields;
}

QImage LoadPicture(const QString& path)
{
    QImageReader reader(path);
    // Pixels are taken as the file stores them; an orientation note in the file does not turn the
    // picture.
    reader.setAutoTransform(false);
    return reader.read();
}

} // namespace

QString GetWallpaperFilePath()
{
    return QDir(quorvex::DataFolder()).filePath(kFileName);
}

void SetWallpaperStyle(int style)
{
    // Loaded first to learn whether the key keeps a "WallpaperStyle" of its own.
    DesktopStyle desktop;
    DesktopStyleFields().Load(kDesktopKey, desktop);
    // Set after Load, which would otherwise overwrite it with the stored style.
    desktop.style = style;
    // The store is ours alone, so the key is made here where a desktop would have had it.
    DesktopStyleFields().Save(kDesktopKey, desktop);
}

int GetWallpaperStyle()
{
    DesktopStyle desktop;
    DesktopStyleFields().Load(kDesktopKey, desktop);
    return desktop.style;
}

QImage PlaceWallpaper(const QImage& picture, const QSize& screen, int style)
{
    QImage placed(screen, QImage::Format_RGB32);
    // A new QImage holds undefined pixels; the black also shows around a centred picture that is
    // smaller than the screen.
    placed.fill(Qt::black);
    // Leaves before the tiling loops, whose steps would be 0 with a null picture, so they would
    // never end.
    if (picture.isNull() || screen.isEmpty())
        return placed;
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&placed);
    switch (style) {
    // For an 800 pixel wide picture on 1920 pixels x runs 0, 800, 1600; the painter cuts what
    // passes the edge.
    case WallpaperStyle::Tiled:
        // By hand: a pixmap needs the user-interface thread.
        for (int y = 0; y < screen.height(); y += source.height())
            for (int x = 0; x < screen.width(); x += source.width())
                painter.drawImage(QPoint(x, y), source);
        break;
    case WallpaperStyle::Stretched:
        painter.drawImage(placed.rect(),
                          source.scaled(screen, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        break;
    default:
        // An 800 x 600 picture on 1920 x 1080 lands at 560, 240. A 2560 x 1440 one starts at -320,
        // -180, so its middle stays in view.
        painter.drawImage(QPoint((screen.width() - source.width()) / 2,
                                 (screen.height() - source.height()) / 2),
                          source);
        break;
    }
    return placed;
}

BOOL SetWallpaper(const QString& path)
{
    // Stored before anything is shown, so the path is remembered even when showing it fails.
    DesktopPictureFields().Save(kDesktopKey, DesktopPicture{path});
    const int style = GetWallpaperStyle();
    QString failure;
    bool shown = false;
    if (path.isEmpty()) {
        shown = x11::ClearRootBackground(&failure);
    } else {
        const QImage picture = LoadPicture(path);
        if (picture.isNull())
            failure = QStringLiteral("%1 holds no picture").arg(QDir::toNativeSeparators(path));
        else
            shown = x11::SetRootBackground(PlaceWallpaper(picture, x11::RootSize(), style),
                                           &failure);
    }
    // A desktop that draws its own background covers the root window, so its result replaces the
    // earlier one in both directions.
    if (const DesktopSetter* setter = CurrentDesktopSetter()) {
        QString desktopFailure;
        if (setter->apply(path, style, &desktopFailure)) {
            shown = true;
        } else {
            shown = false;
            failure = desktopFailure;
        }
    }
    if (!shown)
        AskMessage(QStringLiteral("The wallpaper could not be set: %1.").arg(failure),
                   MB_OK | MB_ICONERROR);
    return shown;
}

QString GetWallpaperPath()
{
    if (const DesktopSetter* setter = CurrentDesktopSetter(); setter && setter->current) {
        const QString path = setter->current();
        if (!path.isEmpty())
            return path;
    }
    DesktopPicture stored;
    DesktopPictureFields().Load(kDesktopKey, stored);
    return stored.path;
}

BOOL RemoveWallpaper()
{
    return SetWallpaper(QString());
}
