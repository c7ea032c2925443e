#pragma once
// The file list of a folder: one row per item the name filter lets through, with the columns
// "Name|Size|Type|Modified" worked out the first time a row is shown. Rows are painted in two
// alternating colours. A folder that cannot be read leaves the list empty with the reason.

#include "explorer/ui/CUIODListCtrl.h"
#include "platform/shell/ShellTypes.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CShellFolder;

// The texts of one row, one per column, empty while not worked out yet.
struct ShellItemTexts
{
    QStringList texts;
    int systemIndex = -1;
    int thumbnailSlot = -1;
};

// The record behind one row: the item in its folder, and its texts.
class ShellItemData : public CObject
{
public:
    ~ShellItemData() override;
    std::shared_ptr<CShellFolder> parentFolder;
    LPITEMIDLIST relative = nullptr;
    LPITEMIDLIST absolute = nullptr;
    DWORD attributes = 0;
    int imageNumber = -1;
    std::unique_ptr<ShellItemTexts> texts;
    // Sort keys, read from the disk the first time a sort needs them.
    bool keysRead = false;
    qint64 bytes = -1;
    qint64 modified = 0;
    QString typeName;
};

class CIEShellListCtrl : public CUIODListCtrl
{
public:
    CIEShellListCtrl();
    ~CIEShellListCtrl() override;

    BOOL OpenFolderByPath(const QString& path, BOOL textsOnDemand = TRUE);
    virtual bool Populate(BOOL textsOnDemand);
    virtual void InitDefaultColumns();
    // Whether the item is listed; sets the image number of an image file (else -1).
    virtual bool FilterItem(const QString& path, DWORD attributes, int* imageNumber);
    virtual void GetFileDetails(const QString& path, QString* size, QString* date) const;
    static void StripExtension(QString& text);
    // The next pattern of a filter text ("*.jpg;*.png" or with ","): from the position on, up to
    // the separator; the position after it, or -1 at the end.
    static int NextPattern(const QString& filter, int position, QString* pattern);

    std::optional<QString> OnGetDispInfo(int row, int column) override;
    PFNLVCOMPARE GetCompareFunc() const override { return &CompareItems; }
    // Folders first; then by name, size in bytes, type or date as the column says, the name
    // breaking ties.
    static int CompareItems(const CUIListCtrlData* row1, const CUIListCtrlData* row2,
                            const CUIODListCtrlSortInfo& info);
    const QIcon* GetIcon(int image) const override;
    COLORREF GetRowBkColor(int row) const override;
    void FreeItemData() override;

    ShellItemData* GetShellItem(int row) const;
    // The row's path (-1: the first selected row); empty when there is no such row.
    QString GetItemPath(int row) const;
    QString GetFolderPath() const;
    const QStringList& GetImagePaths() const { return m_imagePaths; }

    QString m_strFilter;
    BOOL m_bShowFolders = TRUE;
    bool m_bHideExtensions = false;

private:
    int AddShellItem(LPITEMIDLIST relative, BOOL textsOnDemand);

    std::shared_ptr<CShellFolder> m_folder;
    std::vector<std::unique_ptr<ShellItemData>> m_records;
    QStringList m_imagePaths;
    QString m_strImageFilter;
    BOOL m_bTextsOnDemand = TRUE;
    mutable std::vector<std::unique_ptr<QIcon>> m_systemIcons;
};
