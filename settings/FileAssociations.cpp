/*
 * Makes the program the default opener of image extensions through the freedesktop files. Each
 * extension is mapped to a MIME type, a desktop entry lists the types the program opens, and
 * mimeapps.list names that entry first for them. ApplyAssociations writes these in a fixed order
 * and stops at the first failure, with the earlier steps already on disk. IsExtensionAssociated
 * reads the same files back, and the folder verb is a desktop entry of its own, independent of the
 * image types.
 */
#include "settings/FileAssociations.h"

#include "settings/ImageFileTypeTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

#include <algorithm>
#include <map>
#include <set>

namespace {

const char* const kDesktopId = "quorvex.desktop";
const char* const kFolderDesktopId = "quorvex-explore.desktop";
const char* const kFolderVerbName = "Explore with Quorvex";
const char* const kFolderType = "inode/directory";
const char* const kOwnTypePrefix = "image/x-quorvex-";
const char* const kDefaultsGroup = "[Default Applications]";

// A non-empty value moves both the data and the configuration tree below that folder; otherwise
// XdgDataHome and XdgConfigHome give the user's usual ones.
QString quorvexHome()
{
    return qEnvironmentVariable("QUORVEX_HOME");
}

QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    // A final newline makes split return an empty last element: "a\nb\n" gives "a", "b" and "". It
    // is dropped so that ApplyAssociations can join the lines and add one newline without the file
    // growing.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool writeWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves the previous file whole.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (error)
        *error = QString("Cannot write %1: %2").arg(path, file.errorString());
    return false;
}

// A value of the "[Desktop Entry]" group; empty when missing.
QString entryValue(const QString& path, const QString& key)
{
    bool inEntry = false;
    for (const QString& raw : readLines(path)) {
        const QString line = raw.trimmed();
        // Other groups, such as desktop actions, may also have a Name or Exec, so keys count only
        // inside the main group. Matching the key together with "=" keeps Name from matching a
        // translated "Name[de]=".
        if (line.startsWith('['))
            inEntry = line == "[Desktop Entry]";
        else if (inEntry && line.startsWith(key + "="))
            return line.mid(key.size() + 1).trimmed();
    }
    return {};
}

QStringList entryTypes(const QString& path)
{
    return entryValue(path, "MimeType").split(';', Qt::SkipEmptyParts);
}

// The desktop ids a type's default line names, in order.
QStringList defaultsOf(const QStringList& lines, const QString& type)
{
    bool inGroup = false;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith('['))
            inGroup = line == kDefaultsGroup;
        else if (inGroup && line.section('=', 0, 0).trimmed() == type && line.contains('='))
            return line.section('=', 1).split(';', Qt::SkipEmptyParts);
    }
    return {};
}

// The program's start, as the desktop entries run it. The path is quoted only where it holds a
// character the entry format reserves: xdg-mime takes a quoted program for one that does not
// exist and then passes over the user's choice.
QString programExec()
{
    QString program = QCoreApplication::applicationFilePath();
    if (program.isEmpty())
        program = "quorvex";
    static const QString kReserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    if (std::any_of(program.begin(), program.end(), [](QChar c) { return kReserved.contains(c); })) {
        QString quoted;
        for (QChar c : program) {
            if (c == '"' || c == '`' || c == '$' || c == '\\')
                quoted += '\\';
            quoted += c;
        }
        program = "\"" + quoted + "\"";
    }
    // %f stands for a single file, so a desktop starts the program once for each selected file.
    // The path /opt/my app holds a space and gives "/opt/my app" %f with its quotes; /opt/app
    // gives /opt/app %f.
    return program + " %f";
}

QByteArray desktopEntry(const QString& name, const QStringList& types, bool noDisplay)
{
    QString text = "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + programExec() +
                   "\nIcon=quorvex\nTerminal=false\nCategories=Graphics;\n";
    // Keeps the entry out of the application menus while desktops can still offer it for opening
    // its types.
    if (noDisplay)
        text += "NoDisplay=true\n";
    text += "MimeType=" + types.join(';') + (types.isEmpty() ? "" : ";") + "\n";
    return text.toUtf8();
}

bool isOwnType(const QString& type)
{
    return type.startsWith(kOwnTypePrefix);
}

QString packageFile()
{
    return XdgDataHome() + "/mime/packages/quorvex.xml";
}

// The package that defines the program's own types of the extensions the database lacks.
QByteArray ownTypesPackage(const std::map<QString, QString>& ownTypes)
{
    QString xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    // One glob for each type is enough, because ExtensionMimeType builds the name of an own type
    // from its extension.
    for (const auto& [type, ext] : ownTypes)
        xml += "  <mime-type type=\"" + type + "\">\n    <comment>" + ext.toUpper() +
               " image</comment>\n    <glob pattern=\"*." + ext + "\"/>\n  </mime-type>\n";
    xml += "</mime-info>\n";
    return xml.toUtf8();
}

bool updateMimeDatabase(QString* error)
{
    QProcess process;
    // The tool compiles the XML packages in this folder into the files that desktops look types up
    // in; a package has no effect until it has run.
    process.start("update-mime-database", {XdgDataHome() + "/mime"});
    if (process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
        process.exitCode() == 0)
        return true;
    // A process that could not start has no error output, so the text then comes from QProcess
    // itself.
    if (error)
        *error = QString("Cannot update the MIME database in %1: %2")
                     .arg(XdgDataHome() + "/mime",
                          process.error() == QProcess::FailedToStart
                              ? process.errorString()
                              : QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
    return false;
}

// mimeapps.list with each type's default set to the desktop entry or the entry taken out of it;
// every other line stays as it was.
QStringList withDefaults(QStringList lines, const std::map<QString, bool>& wanted,
                         const QString& desktopId = kDesktopId)
{
    // Types whose first line has been seen. Later lines of the same type are left alone, in step
    // with defaultsOf, which also reads just the first.
    std::set<QString> done;
    int groupStart = -1;
    bool inGroup = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.startsWith('[')) {
            inGroup = line == kDefaultsGroup;
            if (inGroup && groupStart < 0)
                groupStart = i;
            continue;
        }
        if (!inGroup || !line.contains('='))
            continue;
        const QString type = line.section('=', 0, 0).trimmed();
        const auto it = wanted.find(type);
        if (it == wanted.end() || done.count(type))
            continue;
        done.insert(type);
        QStringList ids = line.section('=', 1).split(';', Qt::SkipEmptyParts);
        if (it->second) {
            // Taking the id out first avoids naming it twice. With a.desktop;quorvex.desktop the
            // result is quorvex.desktop;a.desktop, so the former default stays as the next choice.
            ids.removeAll(desktopId);
            ids.prepend(desktopId);
        } else if (!ids.isEmpty() && ids.first() == desktopId) {
            // With quorvex.desktop;a.desktop only a.desktop is left and becomes the default again.
            // An id further down the line is not the default, so that line is not touched.
            ids.removeFirst();
        } else {
            continue; // another program's default stays as it is
        }
        // The next line slides into index i, and the loop's ++i would skip it without the
        // decrement. groupStart stays valid, since removed lines lie below the first group header.
        if (ids.isEmpty())
            lines.removeAt(i--);
        else
            lines[i] = type + "=" + ids.join(';') + ";";
    }
    // Types switched on that had no line yet. A type switched off without a line needs nothing.
    QStringList added;
    for (const auto& [type, on] : wanted)
        if (on && !done.count(type))
            added << type + "=" + desktopId + ";";
    if (added.isEmpty())
        return lines;
    if (groupStart < 0) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QString();
        lines << kDefaultsGroup;
        groupStart = int(lines.size()) - 1;
    }
    // New lines go directly below the header and keep their order: with the header at index 4, two
    // of them land at 5 and 6.
    for (int k = 0; k < added.size(); ++k)
        lines.insert(groupStart + 1 + k, added[k]);
    return lines;
}

} // namespace

// Appends to what the caller's vector already holds. Each record starts as not associated; the
// actual state is not looked up here.
void BuildExtensionList(std::vector<ExtensionRecord>& records)
{
    for (int row = 1; row < GetImageTypeCount(); ++row) {
        QStringList exts;
        GetImageTypeExtensions(row, exts);
        for (const QString& ext : exts)
            records.push_back({ext, false, row});
    }
}

QString XdgDataHome()
{
    const QString home = quorvexHome();
    return home.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                          : home + "/xdg-data";
}

QString XdgConfigHome()
{
    const QString home = quorvexHome();
    return home.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                          : home + "/xdg-config";
}

QString AssociationDesktopFile()
{
    return XdgDataHome() + "/applications/" + kDesktopId;
}

QString FolderVerbDesktopFile()
{
    return XdgDataHome() + "/applications/" + kFolderDesktopId;
}

QString InstalledDesktopFile()
{
    // The second argument is the XDG default for an unset variable. Folders named earlier take
    // precedence, so the first match is returned.
    const QString dirs = qEnvironmentVariable("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    for (const QString& dir : dirs.split(':', Qt::SkipEmptyParts)) {
        const QString file = dir + "/applications/" + kDesktopId;
        if (QFileInfo::exists(file))
            return file;
    }
    return {};
}

QString MimeAppsListFile()
{
    return XdgConfigHome() + "/mimeapps.list";
}

QString ExtensionMimeType(const QString& ext)
{
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile("x." + ext.toLower(), QMimeDatabase::MatchExtension);
    if (type.isValid() && !type.isDefault())
        return type.name();
    return kOwnTypePrefix + ext.toLower();
}

bool IsExtensionAssociated(const QString& ext)
{
    const QString type = ExtensionMimeType(ext);
    const QStringList defaults = defaultsOf(readLines(MimeAppsListFile()), type);
    // A line in mimeapps.list is not enough, because desktops pass over a default whose entry is
    // missing. The user's own entry is required here; the installed one does not count.
    return !defaults.isEmpty() && defaults.first() == kDesktopId &&
           QFileInfo::exists(AssociationDesktopFile()) &&
           entryTypes(AssociationDesktopFile()).contains(type);
}

bool IsFolderVerbRegistered()
{
    const QString file = FolderVerbDesktopFile();
    return QFileInfo::exists(file) &&
           entryValue(file, "Name").compare(kFolderVerbName, Qt::CaseInsensitive) == 0 &&
           entryTypes(file).contains(kFolderType);
}

bool ApplyAssociations(const std::vector<ExtensionRecord>& records, bool folderVerb,
                       QString* error)
{
    // One decision per type: rows of one type go together, and any checked row holds it.
    std::map<QString, bool> wanted;
    std::map<QString, QString> ownTypes;
    for (const ExtensionRecord& r : records) {
        const QString type = ExtensionMimeType(r.ext);
        // A new type starts at false. If jpg is checked and jpeg is not, both map to image/jpeg
        // and the result is true in either order.
        wanted[type] = wanted[type] || r.associated;
        if (isOwnType(type) && r.associated)
            ownTypes[type] = r.ext.toLower();
    }
    // The program's own types first, so the desktop knows them before it is told to open them.
    if (!ownTypes.empty()) {
        // The package must be on disk before the tool reads it, and the short circuit skips the
        // tool when the write failed.
        if (!writeWhole(packageFile(), ownTypesPackage(ownTypes), error) ||
            !updateMimeDatabase(error))
            return false;
    }
    // The user's entry replaces the one installed with the program: it starts from that one's
    // types, so that the program's own files still open with it.
    QStringList types = entryTypes(QFileInfo::exists(AssociationDesktopFile()) ? AssociationDesktopFile()
                                                                               : InstalledDesktopFile());
    for (const auto& [type, on] : wanted) {
        // Removing before appending keeps a checked type from being listed twice and drops an
        // unchecked one. Types outside the records stay as they were.
        types.removeAll(type);
        if (on)
            types << type;
    }
    // Written before mimeapps.list, so that a new default names an entry that exists. It is
    // written even with nothing checked, since a user entry of this id hides the installed one and
    // the types it lists.
    if (!writeWhole(AssociationDesktopFile(), desktopEntry("Quorvex", types, false), error))
        return false;
    const QStringList lines = readLines(MimeAppsListFile());
    const QStringList updated = withDefaults(lines, wanted);
    // An unchanged list is not rewritten, and a missing file is not created when there is no
    // default to add.
    if (updated != lines &&
        !writeWhole(MimeAppsListFile(), (updated.join('\n') + '\n').toUtf8(), error))
        return false;
    if (folderVerb)
        return writeWhole(FolderVerbDesktopFile(),
                          desktopEntry(kFolderVerbName, {kFolderType}, true), error);
    QFile verb(FolderVerbDesktopFile());
    // The verb is withdrawn by deleting its entry; a file that is already absent counts as
    // success.
    if (verb.exists() && !verb.remove()) {
        if (error)
            *error = QString("Cannot remove %1: %2").arg(verb.fileName(), verb.errorString());
        return false;
    }
    return true;
}
