#pragma once
// The file list of a folder: one row per item the name filter lets through, with the columns
// "Name|Size|Type|Modified" worked out the first time a row is shown. Rows are painted in two
// alternating colours. A folder that cannot be read leaves the list empty with the reason.
//
// In thumbnail mode every row shows an 80 x 60 picture: image files are decoded by worker threads
// (the rows on screen first, through the desktop's shared thumbnail cache) and show a placeholder
// until their picture comes; every other item shows its icon centred on white, one picture per
// distinct icon.

#include "listwidgets/CIEShellDragDrop.h"
#include "listwidgets/CUIODListCtrl.h"
#include "platform/shell/ShellTypes.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CCmdUI;
class CShellFolder;
class QMenu;
class ShellThumbnails;
class ShellWatch;
struct FolderSnapshot;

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

    // Mode 1 sets the standard columns; the first call also takes the image filter.
    void Initialize() override;
    // 0 none, 1 shell folder with the standard columns, 3 columns set by the owner.
    void SetListMode(int mode);
    int GetListMode() const { return m_nListMode; }

    BOOL OpenFolderByPath(const QString& path, BOOL textsOnDemand = TRUE);
    // Shows the folder of that path.
    BOOL ShowFolder(const QString& path) { return OpenFolderByPath(path, TRUE); }
    // Fills the list again from the folder shown.
    void Refill();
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

    // The views: icons, small icons, details and list show the items' icons; thumbnail (icon
    // view) and thumbnail+detail (details view) show the pictures.
    void OnViewThumbnail();
    void OnViewThumbnailDetail();
    void SetShellView(DWORD viewType, bool thumbnails);
    bool IsThumbnailMode() const { return m_bThumbnailMode; }
    // Appends the path of every selected row, in row order.
    void GetSelectedPaths(QStringList& paths) const;
    // Selects only the row of that path and scrolls it into view; false when no row has it.
    bool SelectItemByPath(const QString& path);
    // "12 items", with ", 3 selected" while rows are selected.
    QString GetCountText() const;
    // Runs the verb on the row (-1: the first selected); the default verb opens it with the
    // desktop's application.
    virtual BOOL ShellExecuteItem(int row, const char* verb = nullptr);
    // Puts the path of every row that is an image into the current file list, in row order.
    void FillCurrentFileList() const;

    // Selection by patterns "*.ext" separated by ";" (the prompt's entry, or the image types);
    // "*" stands for the names without an extension. Select first deselects every row.
    void OnSelectPattern();
    void OnDeselectPattern();
    void OnSelectImageFiles();
    void SelectByPatterns(const QString& patterns, bool select);
    void OnInvertSelection();
    void SelectPrevious();
    void SelectNext();

    // File commands on the selected rows.
    // Copy To and Move To: the selected files and folders into a folder the user picks.
    void CopyTo();
    void MoveTo();
    void CopyToClipboard();
    void CutToClipboard();
    // The first selected file through the clipboard output: a picture as an image, any other
    // file as its text.
    void CopyImage();
    // Copies the files on the clipboard into the folder shown; files that were cut are moved,
    // and the clipboard is emptied then.
    void PasteFromClipboard();
    // Deletes the selected files: to the trash, or for good (after a question) with Shift held.
    // False when nothing is selected.
    bool DeleteSelected(bool permanently);
    // The typed name replaces the row's file name (its extension kept while extensions are
    // hidden). Refuses "/", ".", "..", an empty name and an existing file.
    bool RenameItem(int row, int column, const QString& text) override;
    // The editor of a file's name (extensions shown) selects the name without its extension.
    int GetEditSelectionLength(int row, int column) const override;
    void AdjustCreateStyle(DWORD& style) override;

    // Besides the list's state: "Update", "Show" (show-folders, 0 or 1) and "Hide".
    void SaveState() override;
    void LoadState() override;
    // The shell list's own values of its state section, beside the columns' (StateFields).
    static const OptionFields<CIEShellListCtrl>& ShellStateFields();
    // Opens the row (the Execute request).
    void ExecuteItem(int row) override;
    // Alt+Enter: the properties of each selected row.
    void ShowItemProperties(int row) override;

    // On a row's name, the list's menu: views, options, the frame's filters, selection and
    // sorting; elsewhere the base's view menu.
    void ShowContextMenu(int row, int column, int x, int y) override;
    // That menu, its marks and greyed entries set (the frame's commands by the frame's update
    // handlers).
    void BuildContextMenu(QMenu& menu);
    // The update of the view and option commands 42771-42781.
    void OnUpdateViewCommand(CCmdUI* pCmdUI) const;
    // The row's picture (an image fitted into 200 x 150 with its size, else its icon), name,
    // size, type and date, as rich text; names are escaped.
    QString GetItemTip(int row) const override;
    // Over a heading: "<b>Header</b> - column <n>".
    QString GetHeaderTip(int column) const override;

    // Drops: on a folder's row into that folder, anywhere else into the folder shown.
    BOOL OnDragEnter(CDD_OleDropTargetInfo* info) override;
    BOOL OnDragOver(CDD_OleDropTargetInfo* info) override;
    BOOL OnDragLeave(CDD_OleDropTargetInfo* info) override;
    BOOL OnDrop(CDD_OleDropTargetInfo* info) override;
    // The folder a drop on the row goes to (-1: no row).
    QString GetDropFolder(int row) const;
    // The rows' paths as text (one a line), as file addresses and as shell item lists. Copy and
    // link are allowed, a move where the folder may be written.
    DWORD BuildDragData(const int* rows, QMimeData* data) override;
    BOOL OnItemActivate() override;
    BOOL OnReturnKey() override;
    BOOL OnItemFocused(int row) override;
    void Refresh() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Directory watching: while on, rows follow the files created, deleted, renamed or rewritten
    // in the folder shown (not in its sub-folders).
    void Watch(bool on);
    void StartDirectoryWatch();
    void StopDirectoryWatch();
    // One change by name: removes the row of that exact name and/or adds the item.
    void OnFolderChange(int action, const QByteArray& name);
    // Off while the list itself changes files; changes reported meanwhile are ignored.
    bool m_bChangesAllowed = true;

    // Thumbnails.
    const QIcon* GetRowIcon(int row) const override;
    QSize GetImageSize(bool large) const override;
    QSize GetIconSpacing() const override;
    void StartThumbnailWorkers();
    // Stops the workers after the picture each is making and drops every waiting request.
    void PauseThumbnailWorkers();
    // The picture of an image file fitted into the thumbnail size; a null image when the file is
    // not a regular file or cannot be decoded. Runs on the worker threads.
    virtual QImage DecodeImageThumbnail(const QString& path) const;
    // Whether the item's picture is made by the workers (image files by the list's filter).
    virtual bool WantsThumbnail(const QString& path) const;
    // What a worker makes for a queued item: its picture, and texts of the row that a derived
    // list fills (the base: the decoded picture, no texts). Runs on the worker threads.
    virtual QImage MakeThumbnail(const QString& path, QStringList* texts) const;
    // The texts a worker made, on the interface thread with the row's picture; the base keeps
    // nothing.
    virtual void OnThumbnailTexts(int row, const QStringList& texts) {}
    // The item icon of that system index centred on white in a grey frame.
    QImage CreateIconThumbnail(int systemIndex) const;
    // The slot of a row's picture: image files get a slot of their own (the picture made by a
    // worker when queue is set, else at once), other items share the slot of their icon.
    int GetThumbnailIndex(ShellItemTexts& texts, const QString& path, bool queue);
    int GetThumbnailSlotCount() const;
    // The slot entries looked at so far in searches for a free slot (the work of taking slots).
    quint64 GetThumbnailSlotsLookedAt() const;
    QImage GetThumbnailImage(int slot) const;
    // On demand (the default), an image file's picture is made when its row is shown, with a
    // margin of rows around, and only the pictures shown most recently are held (the budget);
    // otherwise every picture is made after a fill and kept (lists of a few files whose workers
    // also make the rows' texts).
    bool m_bThumbnailsOnDemand = true;
    // Memory the held pictures may take (owners may set another), and the number of pictures
    // that makes (at least 256).
    qint64 m_nThumbnailMemory = qint64(64) << 20;
    int GetThumbnailBudget() const;
    // Pictures of image files made and held now.
    int GetThumbnailsHeld() const;
    // Workers for the pictures (0: none, the pictures stay placeholders); set before a fill.
    int m_nWorkers;
    QSize m_thumbnailSize{80, 60};

    ShellItemData* GetShellItem(int row) const;
    // The row's path (-1: the first selected row); empty when there is no such row.
    QString GetItemPath(int row) const;
    QString GetFolderPath() const;
    const QStringList& GetImagePaths() const { return m_imagePaths; }

    QString m_strFilter;
    BOOL m_bShowFolders = TRUE;
    int m_nUpdate = 1;
    int m_nHide = 0;
    bool m_bHideExtensions = false;

protected:
    void OnDestroy() override;
    LRESULT SendToOwner(UINT message, WPARAM wParam, LPARAM lParam);

private:
    int AddShellItem(LPITEMIDLIST relative, BOOL textsOnDemand, bool queueThumbnail = true);
    int NewThumbnailSlot();
    void SetThumbnail(int slot, const QImage& image);
    // The rows painted since the last call: their pictures, and a margin's, are queued.
    void MakeThumbnailsOfRowsShown();
    void ForgetPicturesShownLongAgo();
    void ThumbnailMade(int generation, int slot, int systemIndex, const QImage& image, const QStringList& texts);

    int m_nListMode = 0;
    bool m_bInitialized = false;
    bool m_bThumbnailMode = true;
    std::unique_ptr<ShellThumbnails> m_thumbs;
    std::unique_ptr<ShellWatch> m_watch;
    void SortAddedRows();
    // Set by the watch's additions until the rows are sorted.
    bool m_bRowsAdded = false;
    // The name of an item this list renamed, until the watch shows it.
    QByteArray m_renamedTo;
    void RescanFolder();
    void FolderScanned(int generation, std::shared_ptr<const FolderSnapshot> snapshot);

    std::shared_ptr<CShellFolder> m_folder;
    CIEShellDragDrop m_dragDrop;
    std::vector<std::unique_ptr<ShellItemData>> m_records;
    QStringList m_imagePaths;
    QString m_strImageFilter;
    BOOL m_bTextsOnDemand = TRUE;
    mutable std::vector<std::unique_ptr<QIcon>> m_systemIcons;
};
