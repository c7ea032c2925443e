#pragma once
// The pane the image file dialog shows below its file list: the selected picture scaled to fit
// with its size and depth ("400 X 300 X 24"), the colour depths the chosen type can be saved with,
// a "no preview" box remembered across runs, and a menu of category folders to jump to.

#include "platform/codecs/CxImage.h"
#include "platform/framework/CDialog.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CPreviewButton;
class QMenu;

constexpr UINT IDD_PREVIEW_IMAGE = 15175;
constexpr int IDC_PREVIEW_PICTURE = 1025;
constexpr int IDC_PREVIEW_INFO = 271;
constexpr int IDC_PREVIEW_NONE = 1002;
constexpr int IDC_PREVIEW_MORE_OPTIONS = 1070;
constexpr int IDC_COLOR_FORMAT_LABEL = 1163;
constexpr int IDC_CATEGORY_LABEL = 1164;
constexpr int IDC_CATEGORY_BUTTON = 1314;
// The five depth buttons, 1, 4, 8, 24 and 32 bits.
constexpr int IDC_COLOR_1BIT = 12251;
constexpr int IDC_COLOR_4BITS = 12252;
constexpr int IDC_COLOR_8BITS = 12253;
constexpr int IDC_COLOR_24BITS = 12254;
constexpr int IDC_COLOR_32BITS = 12255;
// The category menu: "Select..." opens the folder browser, the sub-folders follow it.
constexpr UINT ID_CATEGORY_SELECT = 0xF000;
constexpr UINT ID_CATEGORY_FIRST = 0xF001;

class CDlgPreviewImage : public CDialog
{
public:
    explicit CDlgPreviewImage(CWnd* pParent = nullptr);
    ~CDlgPreviewImage() override;

    // Makes the pane as a child of that widget (it has no frame of its own).
    BOOL CreatePane(QWidget* parent);
    BOOL OnInitDialog() override;

    // Loads the file (its type from the extension) and shows it; a file that cannot be decoded
    // shows nothing and "0 X 0 X 0". With "no preview" checked nothing changes.
    void ShowPreview(const QString& path);
    void ClearPreview();
    // Repaints the picture at once.
    void UpdatePreview();
    // Enables the depths of the mask (1: 1 bit, 2: 4, 4: 8, 8: 24, 16: 32 bits) and checks the
    // deepest; the others are disabled and unchecked.
    void SetColorFormats(int mask);
    // The category menu from the sub-folders of the data folder of that string id; 0 hides the
    // menu and its label.
    void FillCategoryMenu(UINT nKind);
    // The folder of a category command; empty for none and for "Select...".
    QString GetCategoryFolder(UINT nID) const;
    // Acts on a category command as the menu does: the folder (or the one picked in the folder
    // browser for "Select...") goes to m_onCategory.
    void ChooseCategory(UINT nID);

    // The depth the checked button stands for (bits), kept when the pane goes.
    int m_nColorDepth = 24;
    // Set: the depth controls are hidden (an open dialog); a save dialog clears it.
    BOOL m_bHideColorFormats = TRUE;
    // "no preview"
    int m_nNoPreview = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nBpp = 0;
    // Where a chosen category folder goes (the file dialog moves into it).
    std::function<void(const QString&)> m_onCategory;

protected:
    QWidget* CreateDialogWidget(QWidget* parent) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

private:
    void refreshInfo();
    void onNoPreviewClicked();
    int checkedDepth() const;

    std::unique_ptr<CxImage> m_image;
    QString m_strPath;
    QString m_strCategoryFolder;
    QStringList m_categories;
    std::unique_ptr<QMenu> m_menu;
};

// The radio button of a depth in bits; 0 for a depth the pane does not offer.
int ColorDepthButton(int bits);
