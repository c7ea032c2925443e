#pragma once
// The clipboard and drag formats of the shell controls and the payloads that write their bytes.
// A registered format is the MIME type "application/x-quorvex-" + its name and carries the
// payload's bytes exactly; text goes out as text/plain, and a file drop also as text/uri-list and
// x-special/gnome-copied-files so that file managers paste it.

#include "platform/base/CObject.h"
#include "platform/shell/ShellTypes.h"

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <mutex>
#include <string>
#include <vector>

class QMimeData;

QString RegisteredFormatName(const QString& name);

// Format indexes.
constexpr int CF_INDEX_TEXT = 0;
constexpr int CF_INDEX_HDROP = 1;
constexpr int CF_INDEX_URL = 2;
constexpr int CF_INDEX_WEBSITE = 3;
constexpr int CF_INDEX_HTML = 4;
constexpr int CF_INDEX_WEBSITE_CATEGORY = 5;
constexpr int CF_INDEX_RIGHTMENU = 6;
constexpr int CF_INDEX_FILEGROUPDESCRIPTOR = 7;
constexpr int CF_INDEX_SHELLIDLIST = 8;
constexpr int CF_FORMAT_COUNT = 9;

// The process-wide format table. Any thread may read it.
class CWDClipboardData
{
public:
    static CWDClipboardData& Instance();

    bool IsFormatKnown(const QString& format) const;
    // True when the payload offers at least one of the table's formats.
    bool IsDataAvailable(const QMimeData* data) const;
    // The format of an index 0-8; empty outside.
    QString GetFormat(int index) const;
    // Writes the payload's bytes into the data under the index's format (and, for a file drop,
    // the file managers' forms). False for an index outside the table or a payload of no bytes.
    bool SetData(QMimeData& data, CObject& payload, int index) const;

private:
    CWDClipboardData();
    QString m_formats[CF_FORMAT_COUNT];
};

// One string: its bytes, then four zero bytes.
class CCF_String : public CObject
{
public:
    CCF_String() = default;
    explicit CCF_String(const QString& text) : m_text(text) {}
    void Serialize(CArchive& ar) override;
    const QString& GetString() const { return m_text; }
    void SetString(const QString& text) { m_text = text; }

private:
    QString m_text;
};

// A list of full paths (file-system bytes), the drop point and the non-client flag.
class CCF_HDROP : public CObject
{
public:
    void AddFile(const QString& path);
    void AddFile(const std::string& pathBytes) { m_files.push_back(pathBytes); }
    void Init(QPoint point, BOOL nonClient);
    int GetCount() const { return int(m_files.size()); }
    const std::vector<std::string>& Files() const { return m_files; }
    void Serialize(CArchive& ar) override;

private:
    std::vector<std::string> m_files;
    QPoint m_point;
    BOOL m_nonClient = FALSE;
};

// The parent folder's absolute list, then the items relative to it (not owned: the caller keeps
// them alive while the payload is written).
class CCF_ShellIDList : public CObject
{
public:
    void Add(LPCITEMIDLIST list) { m_lists.push_back(list); }
    LPCITEMIDLIST GetAt(int index) const;
    int GetCount() const { return int(m_lists.size()); }
    void Serialize(CArchive& ar) override;

private:
    std::vector<LPCITEMIDLIST> m_lists;
};

// Whether the drag began with the right mouse button: one byte.
class CCF_RightMenu : public CObject
{
public:
    explicit CCF_RightMenu(bool right = false) : m_bRight(right) {}
    void Serialize(CArchive& ar) override;
    bool m_bRight;
};

// The file managers' forms of a path list.
QByteArray UriListOf(const std::vector<std::string>& paths);
QByteArray GnomeCopiedFilesOf(const std::vector<std::string>& paths, bool cut = false);
