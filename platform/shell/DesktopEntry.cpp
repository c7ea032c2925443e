/*
 * Reads desktop entry files into maps of keys and values, builds the sorted list of applications
 * from them, and splits Exec lines into arguments. The lookup of one value and the listing go
 * through the same group reader, so escapes are resolved alike in both. The list keeps each Exec
 * line whole; SplitDesktopExec is a separate call that makes the arguments.
 */
#include "platform/shell/DesktopEntry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QStandardPaths>
#include <QTextStream>

#include <algorithm>
#include <map>

namespace {

// The values of the "[Desktop Entry]" group, with "\s", "\n", "\t", "\r" and "\\" resolved.
std::map<QString, QString> readEntryGroup(const QString& path)
{
    std::map<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    QTextStream in(&file);
    bool inEntry = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            // Any other group header switches reading off again, so equal keys of later groups are
            // not taken.
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (!inEntry || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString raw = line.mid(eq + 1).trimmed();
        QString value;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            // A backslash that ends the value stays as it is; one before a character without a
            // meaning of its own is dropped, so \; gives ; alone.
            if (raw[i] != '\\' || i + 1 == raw.size()) {
                value += raw[i];
                continue;
            }
            const QChar c = raw[++i];
            value += c == 's' ? QChar(' ') : c == 'n' ? QChar('\n') : c == 't' ? QChar('\t')
                   : c == 'r' ? QChar('\r') : c;
        }
        // The first of a repeated key counts.
        values.emplace(key, value);
    }
    return values;
}

} // namespace

QStringList SplitDesktopExec(const QString& exec)
{
    // Arguments are split at blanks outside double quotes; inside quotes a backslash escapes
    // the next character. Field codes (%f, %U, ...) are dropped, "%%" is a per cent sign.
    QStringList args;
    QString current;
    bool quoted = false;
    // Set once an argument has begun, even an empty one: a "" b gives three arguments, which
    // current alone could not tell from two.
    bool any = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == '\\' && i + 1 < exec.size())
                current += exec[++i];
            else if (c == '"')
                quoted = false;
            else
                current += c;
        } else if (c == '"') {
            quoted = any = true;
        } else if (c.isSpace()) {
            if (any)
                args << current;
            current.clear();
            any = false;
        } else if (c == '%' && i + 1 < exec.size()) {
            // The letter after the per cent sign is skipped without setting any, so a field code
            // standing alone adds no empty argument: gimp %U gives just gimp.
            if (exec[++i] == '%')
                current += '%', any = true;
        } else {
            current += c;
            any = true;
        }
    }
    if (any)
        args << current;
    return args;
}

QString ReadDesktopEntryValue(const QString& path, const QString& key)
{
    const auto values = readEntryGroup(path);
    const auto it = values.find(key);
    return it == values.end() ? QString() : it->second;
}

std::vector<DesktopApplication> ListDesktopApplications()
{
    std::vector<DesktopApplication> apps;
    QSet<QString> seen;
    for (const QString& folder :
         QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        QDirIterator it(folder, {"*.desktop"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            // Entries in sub-folders are named with "-" for "/".
            const QString id = QDir(folder).relativeFilePath(file).replace('/', '-');
            if (seen.contains(id))
                continue;
            // Marked before the entry is judged, so an entry hidden in an earlier folder also
            // hides the same id in later ones.
            seen.insert(id);
            auto values = readEntryGroup(file);
            // The map's [] gives an empty text for a missing key, so an entry without Type or Exec
            // is left out.
            if (values["Type"] != "Application" || values["Hidden"] == "true" ||
                values["NoDisplay"] == "true" || values["Exec"].isEmpty())
                continue;
            apps.push_back({id, values["Name"], values["Exec"], values["Path"]});
        }
    }
    std::sort(apps.begin(), apps.end(), [](const DesktopApplication& a, const DesktopApplication& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return apps;
}
