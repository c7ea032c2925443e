#pragma once
// "Add Style/Object to Category": saves what a tool would draw with its current settings (a
// ".qvb" drawing-object entry), or a layer of the picture (its object as a ".qvb", or its
// picture as a ".png" in one of the picture categories), under a name in a tag folder of the
// category. Name and tag are kept to plain file names, an existing entry is replaced only when
// the user agrees, and every failed write is said; the dialog stays open after a refusal.

#include "imaging/FCObjImage.h"
#include "platform/framework/CDialog.h"

#include <QRect>

#include <memory>

class CObj;
class FCObjLayer;
class QPainter;
struct DrawToolSettings;

constexpr UINT IDD_ADD_OBJECT_TO_CATEGORY = 32360;
constexpr int IDC_CATEGORY_KIND = 401;
constexpr int IDC_CATEGORY_PREVIEW = 1293;

// Draws the source rectangle of the image (top-down coordinates) stretched into the destination,
// nearest pixel; an image without pixels draws nothing.
void StretchDrawKitImage(const FCObjImage& img, QPainter& painter, const QRect& dest,
                         const QRect& source);

class CDlgAddObjectToCategory : public CDialog
{
public:
    // For a tool kind and the settings it draws with (not owned).
    CDlgAddObjectToCategory(int nToolKind, const DrawToolSettings* pSettings,
                            CWnd* pParent = nullptr);
    // For a layer (not owned): a vector layer's object, or its picture.
    explicit CDlgAddObjectToCategory(const FCObjLayer* pLayer, CWnd* pParent = nullptr);
    ~CDlgAddObjectToCategory() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSelChangeCategory();

    const FCObjImage* GetPreviewImage() const { return m_pPreview.get(); }
    // The file written by OK; empty until then.
    QString SavedPath() const { return m_strSaved; }

private:
    void AddCategory(UINT nFolderId, int nItemData);
    void MakeToolSample();
    bool SaveEntry(const QString& path, int nItemData);

    int m_nToolKind = 0;
    const DrawToolSettings* m_pSettings = nullptr;
    const FCObjLayer* m_pLayer = nullptr;
    std::unique_ptr<FCObjImage> m_pPreview;
    std::unique_ptr<CObj> m_pSample;
    QRect m_previewRect{0, 0, 96, 72};
    QString m_strSaved;
};
