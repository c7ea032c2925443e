#pragma once
// The base of the profile sheets (input, effect and output). A sheet shows one page per object
// it can edit, in the pack's list look, with a page chooser (an icon list of the pages, under a
// category combo) below the list of page names. It runs embedded, as a child window that edits
// the live profile, or modal, as a dialog over a copy that OK copies back.
//
// Pages are built once per kind (1 image, 2 text, 3 video); page i edits object i of the list
// the sheet binds (the profile's inputs, or a collection's Default list).

#include "platform/pack/CBCGPPropertySheet.h"

#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

class CDlgImageList;
class COutputBar;
class QComboBox;
class QListWidget;

class CSheetQuorvex : public CBCGPPropertySheet
{
    DECLARE_MESSAGE_MAP()

public:
    struct Category
    {
        QString name;
        QList<int> pages;
    };

    CSheetQuorvex(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage = 0, int look = 3,
                  int navigationWidth = 100);
    // Deletes every page of the three lists.
    ~CSheetQuorvex() override;

    virtual void BuildPages(int kind) = 0;
    virtual COutputBar* GetPreviewBar() { return nullptr; }
    // The image of a page in the page strip; -1 for none.
    virtual int GetPageImage(int page) { return page; }
    virtual int ResultToPageIndex(int chainIndex) { return chainIndex; }
    // Tells the parent window the sheet's description (message 0x62C).
    virtual void RefreshDescription() {}
    virtual void Preview() {}
    virtual void LoadEffectFile() {}
    virtual void SaveEffectToCategory() {}
    virtual void ResetChain() {}
    virtual int AddChainEntry() { return -1; }
    virtual void RemoveChainEntry(int chainIndex) {}
    virtual void MoveChainEntry(int from, int to) {}
    virtual int SelectChainEntry(int chainIndex) { return -1; }
    virtual int GetChainSize() { return 0; }
    virtual void GetEntryName(QString& name, int chainIndex) {}
    virtual void ShowPreviewBar() {}
    virtual BOOL HasPreview() { return FALSE; }

    // Embedded with WS_CHILD: a child of the parent's window without buttons.
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle = 0);
    BOOL Create(CWnd* pParentWnd = nullptr) override { return Create(pParentWnd, 0, 0); }
    // Runs once the sheet's window exists: makes the page chooser, hides the tab strip, leaves
    // out Apply when the header says so and tells the description. FALSE when the chooser
    // cannot be made.
    virtual BOOL OnInitDialog();

    // The page chooser's support: the category names (none for text and video sheets), and the
    // pages of a category (every page for an empty name) as items whose data is the page index.
    void FillCategoryCombo(QComboBox* combo);
    void FillPageList(QListWidget* list, const QString& category);
    // The chain panel's support: one item per chain entry, its data the entry's page.
    void FillChainList(QListWidget* list);
    // Gives the list the tiles of a PNG strip (green is transparent) as its images; nothing
    // when the strip does not load.
    static void LoadPngImageList(QListWidget* list, UINT resourceId, int tileWidth, int tileHeight);
    // The tiles of a PNG strip of the program's resources; empty when it does not load.
    static QList<QPixmap> LoadPngStrip(UINT resourceId, QSize tile);

    const std::vector<std::unique_ptr<CPropertyPage>>& PagesOfKind(int kind) const;
    CDlgImageList* GetPageChooser() const { return pageChooser.get(); }

    int builtKind = 0;
    QList<Category> imageCategories;
    QList<Category> videoCategories;
    QList<Category> textCategories;
    QList<QPixmap> pageImages;
    QSize pageImageSize{32, 32};
    UINT pageImageResource = 0;
    int dockPreviewInFrame = 1;

protected:
    // Builds the kind's pages once and adds them to the sheet.
    void SetPageKind(int kind);
    void AddKindPages(int kind);
    std::vector<std::unique_ptr<CPropertyPage>>& PageList(int kind);
    // Loads pageImageResource into pageImages at pageImageSize.
    void LoadPageImages();
    // Message 0x62C from the page chooser: shows the page of lParam.
    LRESULT OnSelectPage(WPARAM wParam, LPARAM lParam);
    // The chooser under the list of page names.
    void PlacePageChooser();

    std::vector<std::unique_ptr<CPropertyPage>> imagePages;
    std::vector<std::unique_ptr<CPropertyPage>> videoPages;
    std::vector<std::unique_ptr<CPropertyPage>> textPages;
    std::unique_ptr<CDlgImageList> pageChooser;
};
