#include "settings/CPath.h"

CPath::CPath(const QString& path) : m_strPath(path)
{
    Parse();
}

QString CPath::GetExtensionWithDot() const
{
    return m_strExtension.isEmpty() ? QString() : u'.' + m_strExtension;
}

void CPath::Parse()
{
    QString path = m_strPath;
    if (path.size() >= 2 && path.startsWith(u'"') && path.endsWith(u'"'))
        path = path.mid(1, path.size() - 2);
    if (path.isEmpty())
        return;
    path.replace(u'\\', u'/');

    const qsizetype slash = path.lastIndexOf(u'/');
    m_strDir = path.left(slash + 1);
    const QString name = path.mid(slash + 1);

    // Leading dots belong to the name (".hidden" is a file, not an extension), and so does a
    // trailing one: on Linux "a." and "a" are different files.
    qsizetype first = 0;
    while (first < name.size() && name[first] == u'.')
        ++first;
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > first && dot + 1 < name.size()) {
        m_strTitle = name.left(dot);
        m_strExtension = name.mid(dot + 1);
    } else {
        m_strTitle = name;
    }
}
