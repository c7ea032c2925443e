#pragma once
// The folders the explorer has shown, browser-style: a list in order of visit with a current
// position, kept in the profile section the frame names ("Explorer Histroy") as "Count",
// "Index" and per entry "Size%d", "p%d" and "DisplayName%d".

#include "platform/shell/ShellTypes.h"
#include "settings/CStorageList.h"

#include <QString>

#include <memory>

// An entry: the folder's absolute item list (may be none) and a display name.
struct ExplorerHistoryEntry
{
    std::shared_ptr<ITEMIDLIST> pidl;
    QString name;
};

class CHistroyOfExplorer : public CStorageList<ExplorerHistoryEntry>
{
public:
    // Loads at once.
    CHistroyOfExplorer(const QString& section, int maximum);
    ~CHistroyOfExplorer() override; // saves

    ExplorerHistoryEntry LoadEntry(int n) override;
    void SaveEntry(int n) override;

    // Takes ownership of the list. A visit of the current folder under the same name adds
    // nothing; otherwise the entries after the current one go, the visit is appended (the oldest
    // entry leaving when the maximum is passed) and becomes current.
    void AddFolder(LPITEMIDLIST pidl, const QString& name);
    // The history menu's text of entry n: with the prefix, " <<< " for entries Forward reaches,
    // "=== " for the current one and ">>> " for those Back reaches; then the folder's path, its
    // display name when it has none, or the stored name of an entry without list.
    void FormatMenuItem(int n, QString& text, bool withPrefix) const;
};
