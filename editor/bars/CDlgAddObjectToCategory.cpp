/*
 * Saves a drawing object or a layer's picture as a named entry in a tag folder of a category. The
 * constructor used sets the mode: with m_pSettings the sample comes from the tool, otherwise the
 * content comes from m_pLayer. OnInitDialog fills the category list, and OnSelChangeCategory
 * rebuilds the tags, the description and the preview for the chosen row. OnOK checks the input,
 * makes the folder and leaves the writing to SaveEntry; the dialog closes only after a successful
 * write.
 */
#include "editor/bars/CDlgAddObjectToCategory.h"

#include "canvas/FCObjLayer.h"
#include "canvas/FCObjVectorLayer.h"
#include "controls/ToolKinds.h"
#include "drawing/CObj.h"
#include "drawing/ObjectFiles.h"
#include "editor/bars/CategoryFolders.h"
#include "effects/ColourAdjust.h"
#include "pages/CDlgAddEffectToCategory.h"
#include "platform/base/Ask.h"
#include "platform/framework/DialogKit.h"
#include "resources/StringTable.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QWidget>

namespace {

// Item data of the picture categories a layer is offered.
constexpr int kPaintBrushData = 16;
constexpr int kStampData = 32;
constexpr int kTextureData = 38;
constexpr int kClipData = 39;
// A category row carries two values: the object type or picture kind as its normal item data, and
// the folder's string id under this role.
constexpr int kFolderRole = Qt::UserRole + 1;
constexpr UINT IDS_FAILED_TO_SAVE = 793;

// Callers test m_pSettings first, because for a tool the item data is an object type and not a
// picture kind.
bool IsPictureData(int data)
{
    return data == kPaintBrushData || data == kStampData || data == kTextureData ||
           data == kClipData;
}

// The owner-drawn preview: the dialog's preview image stretched over the button.
class CategoryPreview : public QWidget
{
public:
    CategoryPreview(QWidget* parent, const std::unique_ptr<FCObjImage>& image)
        : QWidget(parent), m_image(image)
    {
        setMinimumSize(96, 72);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Base));
        // Without a valid image only the background and the frame are drawn.
        if (m_image && m_image->IsValidImage())
            StretchDrawKitImage(*m_image, painter, rect().adjusted(1, 1, -1, -1),
                                QRect(0, 0, m_image->Width(), m_image->Height()));
        painter.setPen(palette().color(QPalette::Mid));
        // An outline one pixel wide reaches one pixel past the rectangle's size, hence the -1: at
        // a width of 96 it covers columns 0 to 95, and the image inside it columns 1 to 94.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    // This refers to the dialog's pointer and not to the image, so the widget sees each new
    // preview without being told. The dialog's member must outlive the widget's painting.
    const std::unique_ptr<FCObjImage>& m_image;
};

// A missing control, or one of another type, gives an empty text, which OnOK then refuses like an
// empty field.
QString TextOf(CWnd* dialog, int id)
{
    QWidget* w = dialog->GetDlgItem(id);
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText();
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    return {};
}

} // namespace

void StretchDrawKitImage(const FCObjImage& img, QPainter& painter, const QRect& dest,
                         const QRect& source)
{
    if (!img.IsValidImage() || dest.isEmpty() || source.isEmpty())
        return;
    const QImage picture = img.ToQImage();
    // Saving and restoring keeps the changed render hint from affecting what the caller paints
    // next.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(dest, picture, source);
    painter.restore();
}

CDlgAddObjectToCategory::CDlgAddObjectToCategory(int nToolKind, const DrawToolSettings* pSettings,
                                                 CWnd* pParent)
    : CDialog(IDD_ADD_OBJECT_TO_CATEGORY, pParent), m_nToolKind(nToolKind), m_pSettings(pSettings)
{
}

CDlgAddObjectToCategory::CDlgAddObjectToCategory(const FCObjLayer* pLayer, CWnd* pParent)
    : CDialog(IDD_ADD_OBJECT_TO_CATEGORY, pParent), m_pLayer(pLayer)
{
}

CDlgAddObjectToCategory::~CDlgAddObjectToCategory() = default;

BOOL CDlgAddObjectToCategory::OnInitDialog()
{
    GetSafeHwnd()->setWindowTitle(QStringLiteral("Add Style/Object to Category"));
    kit::Build(this, {
        kit::Label("&Name:"),
        kit::Edit(IDC_CATEGORY_NAME, "Name").Beside(),
        kit::Label("&Category:"),
        kit::Combo(IDC_CATEGORY_KIND, {}, "Category").Beside().Setup([this](QComboBox* combo) {
            // The signal also fires when the first category is added to the empty combo box, so
            // the handler already runs during OnInitDialog.
            QObject::connect(combo, &QComboBox::currentIndexChanged, combo,
                             [this] { OnSelChangeCategory(); });
        }),
        kit::Label("&Tag:"),
        kit::Combo(IDC_CATEGORY_TAG, {}, "Tag").Beside().Setup([](QComboBox* combo) {
            combo->setEditable(true);
        }),
        kit::Label("Usage Description:"),
        kit::Edit(IDC_CATEGORY_USAGE, "Usage Description").Beside().Setup([](QLineEdit* usage) {
            usage->setReadOnly(true);
            // Room for the longest description.
            usage->setMinimumWidth(usage->fontMetrics().horizontalAdvance(
                                       CategoryUsage(16) + QStringLiteral("  ")) + 16);
        }),
        kit::Custom(IDC_CATEGORY_PREVIEW, [this](QWidget* parent) -> QWidget* {
            return new CategoryPreview(parent, m_pPreview);
        }, "Preview").Span(-1),
        kit::Buttons(kit::Ok | kit::Cancel),
    });
    const BOOL result = CDialog::OnInitDialog();
    // The sample is built to the preview's minimum size, 96 by 72, and not to its laid-out size.
    // This must be set before MakeToolSample reads it.
    if (QWidget* preview = GetDlgItem(IDC_CATEGORY_PREVIEW))
        m_previewRect = QRect(QPoint(0, 0), preview->minimumSize());

    if (m_pSettings) {
        MakeToolSample();
        // A tool without a sample adds no category; the folder id then stays 0 and OnOK refuses to
        // save.
        if (m_pSample)
            AddCategory(CategoryFolderId(m_nToolKind), m_pSample->ObjectType);
    } else if (m_pLayer && m_pLayer->IsValidImage()) {
        // A vector layer's own object category is added first and so becomes the selected one; the
        // picture categories follow for every valid layer.
        if (auto* vector = dynamic_cast<const FCObjVectorLayer*>(m_pLayer);
            vector && vector->GetObject()) {
            const int type = vector->GetObject()->ObjectType;
            AddCategory(ObjectCategoryFolderId(type), type);
            // The sample is a clone, so the dialog owns it apart from the layer's object.
            m_pSample.reset(vector->GetObject()->Clone());
        }
        AddCategory(CategoryFolderId(int(ToolKind::Stamp)), kStampData);
        AddCategory(CategoryFolderId(int(ToolKind::Clip)), kClipData);
        AddCategory(CategoryFolderId(int(ToolKind::Fill)), kTextureData);
        AddCategory(CategoryFolderId(int(ToolKind::PaintBrush)), kPaintBrushData);
    }
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(IDC_CATEGORY_KIND)); combo->count() > 0)
        combo->setCurrentIndex(0);
    // The run fired by the first added item came before AddCategory had stored the folder id, so
    // its tag list stayed empty. This call fills it, and also covers a dialog without categories.
    OnSelChangeCategory();
    return result;
}

void CDlgAddObjectToCategory::AddCategory(UINT nFolderId, int nItemData)
{
    auto* combo = qobject_cast<QComboBox*>(GetDlgItem(IDC_CATEGORY_KIND));
    combo->addItem(nFolderId ? LoadStringText(nFolderId) : QString(), nItemData);
    // The role is set on the last row, the one just added. An id of 0 leaves a row with a blank
    // name that cannot be saved to.
    combo->setItemData(combo->count() - 1, nFolderId, kFolderRole);
}

void CDlgAddObjectToCategory::MakeToolSample()
{
    const RECT rc{0, 0, m_previewRect.width(), m_previewRect.height()};
    m_pSample = m_pSettings ? CreateObjectForTool(*m_pSettings, m_nToolKind, rc) : nullptr;
}

void CDlgAddObjectToCategory::OnSelChangeCategory()
{
    auto* combo = qobject_cast<QComboBox*>(GetDlgItem(IDC_CATEGORY_KIND));
    auto* tags = qobject_cast<QComboBox*>(GetDlgItem(IDC_CATEGORY_TAG));
    const int row = combo->currentIndex();
    // Without a selected row both values are 0, which gives no tags.
    const int data = row >= 0 ? combo->itemData(row).toInt() : 0;
    const UINT folderId = row >= 0 ? combo->itemData(row, kFolderRole).toUInt() : 0;
    tags->clear();
    if (folderId)
        tags->addItems(QDir(CategoryFolderPath(folderId))
                           .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name));
    // With no tag folders yet, the editable field is left blank for a new tag to be typed.
    tags->setCurrentIndex(tags->count() > 0 ? 0 : -1);
    if (auto* usage = qobject_cast<QLineEdit*>(GetDlgItem(IDC_CATEGORY_USAGE)))
        usage->setText(CategoryUsage(data));

    // Dropping the old preview first means that a failed sample or an invalid layer shows an empty
    // frame and not the previous picture.
    m_pPreview.reset();
    if (m_pSettings) {
        // The sample is made anew from the settings at each change, so SaveEntry writes the object
        // last previewed.
        MakeToolSample();
        if (m_pSample) {
            m_pPreview = std::make_unique<FCObjImage>();
            m_pSample->RenderToImage(*m_pPreview);
        }
    } else if (m_pLayer && m_pLayer->IsValidImage()) {
        // The cast copies only the image part of the layer, so the grey conversion below works on
        // the copy and leaves the layer as it is.
        m_pPreview = std::make_unique<FCObjImage>(static_cast<const FCObjImage&>(*m_pLayer));
        if (data == kClipData) {
            FCPixelGrayscale grey;
            m_pPreview->ApplyProcessor(grey);
        }
    }
    if (QWidget* preview = GetDlgItem(IDC_CATEGORY_PREVIEW))
        preview->update();
}

void CDlgAddObjectToCategory::OnOK()
{
    auto* combo = qobject_cast<QComboBox*>(GetDlgItem(IDC_CATEGORY_KIND));
    const int row = combo->currentIndex();
    const UINT folderId = row >= 0 ? combo->itemData(row, kFolderRole).toUInt() : 0;
    const int data = row >= 0 ? combo->itemData(row).toInt() : 0;
    // The texts are cleaned before the test below, so input that is reduced to nothing counts as
    // empty.
    const QString name = PlainFileName(TextOf(this, IDC_CATEGORY_NAME));
    const QString tag = PlainFileName(TextOf(this, IDC_CATEGORY_TAG));
    if (name.isEmpty() || tag.isEmpty() || !folderId) {
        AskMessage(QStringLiteral("Name/Category/Tag cannot be empty"), MB_OK);
        return;
    }
    // The first entry of a category makes its folder too.
    const QString folder = QDir(CategoryFolderPath(folderId)).filePath(tag);
    // mkpath makes missing parent folders too and succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        AskMessage(QStringLiteral("Category/Tag path does not exist:\n%1").arg(folder),
                   MB_OK | MB_ICONERROR);
        return;
    }
    // This is the same test as in SaveEntry, and the two must stay alike so that the extension
    // fits the content: "Star" becomes "Star.png" for a picture category and "Star.qvb" for an
    // object.
    const bool picture = !m_pSettings && IsPictureData(data);
    const QString path = QDir(folder).filePath(name + (picture ? ".png" : ".qvb"));
    if (QFileInfo::exists(path)
        && !AskYesNo(QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(path)))
        return;
    if (!SaveEntry(path, data)) {
        AskMessage(LoadStringText(IDS_FAILED_TO_SAVE).replace("%s", path), MB_OK | MB_ICONERROR);
        return;
    }
    // The path is stored only after the write has succeeded, so SavedPath stays empty after a
    // refusal or a failure.
    m_strSaved = path;
    EndDialog(IDOK);
}

bool CDlgAddObjectToCategory::SaveEntry(const QString& path, int nItemData)
{
    if (!m_pSettings && IsPictureData(nItemData))
        return m_pLayer && m_pLayer->IsValidImage() &&
               m_pLayer->Save(path.toStdString(), -1);
    // A missing sample counts as a failed write, which OnOK reports.
    return m_pSample && SaveObjectToFile(*m_pSample, path);
}
