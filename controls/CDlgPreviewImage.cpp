/*
 * Runs the preview pane: it shows a picture file, offers colour depths and leads to category
 * folders. CreatePane makes the widget and calls OnInitDialog, which reads m_nColorDepth and
 * m_bHideColorFormats, so a caller sets those two first. ShowPreview decodes a file into m_image,
 * lends it to the picture button and refreshes the size line. The depth buttons write
 * m_nColorDepth as they are checked. Category commands are resolved against the folder list
 * FillCategoryMenu read last, and the result goes to m_onCategory.
 */
#include "controls/CDlgPreviewImage.h"

#include "controls/CQuorvexMenuButton.h"
#include "controls/PreviewButtons.h"
#include "platform/framework/CCmdTarget.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/DialogKit.h"
#include "platform/registry/OptionFields.h"
#include "resources/StringTable.h"
#include "settings/DataFolder.h"
#include "settings/ImageFileTypeTable.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>

namespace {

const char* const kSectionPreview = "Preview Dlg";

// Whether the dialog shows no preview (1, the first time) or the picture.
struct PreviewChoice
{
    int noPreview = 1;
};

const OptionFields<PreviewChoice>& PreviewChoiceFields()
{
    static const OptionFields<PreviewChoice> fields{
        optionfields::Entry("Modified", &PreviewChoice::noPreview),
    };
    return fields;
}
constexpr UINT IDS_SELECT_FOLDER = 42806; // "Select..."

// One row ties a radio button's control id to its depth, its bit in the mask of SetColorFormats
// and its caption. The loops over the depths all run on this table.
struct DepthButton
{
    int id;
    int bits;
    int maskBit;
    const char* text;
};

// Deepest last: SetColorFormats checks the last allowed one.
constexpr DepthButton kDepths[] = {
    {IDC_COLOR_1BIT, 1, 1, "2colors(1bit)"},
    {IDC_COLOR_4BITS, 4, 2, "16colors(4bits)"},
    {IDC_COLOR_8BITS, 8, 4, "256colors(8bits)"},
    {IDC_COLOR_24BITS, 24, 8, "truecolor(24bits)"},
    {IDC_COLOR_32BITS, 32, 16, "truecolor(32bits)"},
};

// The pane is a plain child widget, not a dialog window.
class PaneWidget : public QWidget
{
public:
    using QWidget::QWidget;
};

} // namespace

int ColorDepthButton(int bits)
{
    for (const DepthButton& d : kDepths)
        if (d.bits == bits)
            return d.id;
    return 0;
}

CDlgPreviewImage::CDlgPreviewImage(CWnd* pParent) : CDialog(IDD_PREVIEW_IMAGE, pParent) {}

CDlgPreviewImage::~CDlgPreviewImage()
{
    // Done here while the object is still a CDlgPreviewImage: from a base class destructor a
    // virtual call such as OnDestroy would no longer reach this class, and the image and the menu
    // would already be gone.
    DestroyWindow();
}

QWidget* CDlgPreviewImage::CreateDialogWidget(QWidget* parent)
{
    return new PaneWidget(parent);
}

BOOL CDlgPreviewImage::CreatePane(QWidget* parent)
{
    // A pane that already has its widget is left as it is.
    if (GetSafeHwnd())
        return FALSE;
    Attach(CreateDialogWidget(parent));
    return OnInitDialog();
}

BOOL CDlgPreviewImage::OnInitDialog()
{
    QWidget* pane = GetSafeHwnd();
    pane->setObjectName("previewPane");
    kit::Table rows = {
        kit::Panel().At(0, 0),
            kit::Custom<CPreviewButton>(IDC_PREVIEW_PICTURE, "Preview").Setup([](CPreviewButton* picture) {
                picture->setFocusPolicy(Qt::NoFocus);
                picture->setMinimumSize(160, 120);
                picture->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            }),
            kit::Edit(IDC_PREVIEW_INFO, "Image size").Setup([](QLineEdit* info) { info->setReadOnly(true); }),
            kit::Check(IDC_PREVIEW_NONE, "No preview").Action([this] { onNoPreviewClicked(); }),
        kit::End(),
        kit::Panel().At(0, 1),
            kit::Label(IDC_COLOR_FORMAT_LABEL, "Color Format:"),
    };
    for (const DepthButton& d : kDepths) {
        const int bits = d.bits;
        rows.push_back(kit::Radio(d.id, d.text).Setup([this, bits](QRadioButton* radio) {
            // toggled also fires for the button being unchecked; only the one switched on writes,
            // so going from 24 to 8 bits stores 8 whichever signal comes first.
            QObject::connect(radio, &QRadioButton::toggled, radio, [this, bits](bool on) {
                if (on)
                    m_nColorDepth = bits;
            });
        }));
    }
    rows.insert(rows.end(), {
            kit::Button(IDC_PREVIEW_MORE_OPTIONS, "More Options...").Hidden(),
            kit::Stretch(),
            kit::Label(IDC_CATEGORY_LABEL, "Select Category:"),
            kit::Custom<CQuorvexMenuButton>(IDC_CATEGORY_BUTTON, "Category")
                .Setup([](CQuorvexMenuButton* category) { category->setText("Category"); }),
        kit::End(),
    });
    kit::Build(this, std::move(rows));
    pane->layout()->setContentsMargins(0, 0, 0, 0);
    // Column 0, the picture's side, takes the extra width when the pane grows.
    static_cast<QGridLayout*>(pane->layout())->setColumnStretch(0, 1);
    auto* none = static_cast<QCheckBox*>(GetDlgItem(IDC_PREVIEW_NONE));
    QWidget* formatLabel = GetDlgItem(IDC_COLOR_FORMAT_LABEL);

    PreviewChoice stored;
    PreviewChoiceFields().ReadSection(kSectionPreview, stored);
    m_nNoPreview = stored.noPreview;
    none->setChecked(m_nNoPreview != 0);

    if (m_bHideColorFormats) {
        formatLabel->hide();
        for (const DepthButton& d : kDepths)
            GetDlgItem(d.id)->hide();
    } else {
        // The depths start disabled and wait for SetColorFormats; the button of the current depth
        // is checked all the same, so the choice is visible.
        for (const DepthButton& d : kDepths)
            GetDlgItem(d.id)->setEnabled(false);
        if (QWidget* start = GetDlgItem(ColorDepthButton(m_nColorDepth)))
            static_cast<QRadioButton*>(start)->setChecked(true);
    }
    refreshInfo();
    return TRUE;
}

void CDlgPreviewImage::OnDestroy()
{
    // The checked button gives the depth; none checked keeps it.
    if (const int bits = checkedDepth())
        m_nColorDepth = bits;
}

int CDlgPreviewImage::checkedDepth() const
{
    for (const DepthButton& d : kDepths)
        if (auto* radio = static_cast<QRadioButton*>(GetDlgItem(d.id)); radio && radio->isChecked())
            return d.bits;
    return 0;
}

void CDlgPreviewImage::refreshInfo()
{
    if (auto* info = static_cast<QLineEdit*>(GetDlgItem(IDC_PREVIEW_INFO)))
        info->setText(QString("%1 X %2 X %3").arg(m_nWidth).arg(m_nHeight).arg(m_nBpp));
}

void CDlgPreviewImage::ShowPreview(const QString& path)
{
    // This comes before the path is stored, so m_strPath keeps the last path given while previews
    // were on.
    if (m_nNoPreview)
        return;
    m_strPath = path;
    // An empty path is remembered but leaves the picture on show untouched.
    if (path.isEmpty())
        return;
    const QByteArray ext = GetExtensionAfterDot(path).toUtf8();
    // Decoded into a local first: m_image is replaced only once the new picture has proved valid.
    auto image = std::make_unique<CxImage>(path.toStdString(), CxImage::GetTypeIdFromName(ext));
    if (!image->IsValid()) {
        ClearPreview();
        return;
    }
    m_nWidth = int(image->GetWidth());
    m_nHeight = int(image->GetHeight());
    // A depth reported as 0 is shown as 24, so such a 400 by 300 picture reads "400 X 300 X 24".
    m_nBpp = image->GetBpp() ? image->GetBpp() : 24;
    // The button scales the picture to its own size, small ones up as well.
    m_image = std::move(image);
    UpdatePreview();
    refreshInfo();
}

void CDlgPreviewImage::ClearPreview()
{
    // m_strPath is kept, which lets onNoPreviewClicked load the same file again.
    m_nWidth = m_nHeight = m_nBpp = 0;
    m_image.reset();
    UpdatePreview();
    refreshInfo();
}

void CDlgPreviewImage::UpdatePreview()
{
    if (auto* picture = static_cast<CPreviewButton*>(GetDlgItem(IDC_PREVIEW_PICTURE))) {
        // The button gets a raw pointer while m_image stays the owner, so this has to run after
        // every change of m_image; after a reset it passes null.
        picture->SetImage(m_image.get());
        picture->repaint();
    }
}

void CDlgPreviewImage::onNoPreviewClicked()
{
    auto* none = static_cast<QCheckBox*>(GetDlgItem(IDC_PREVIEW_NONE));
    // Set before ShowPreview is called, which returns at once while this is nonzero.
    m_nNoPreview = none->isChecked() ? 1 : 0;
    if (m_nNoPreview)
        ClearPreview();
    else
        ShowPreview(m_strPath);
    // Stored at every click, not when the pane closes.
    PreviewChoiceFields().WriteSection(kSectionPreview, PreviewChoice{m_nNoPreview});
}

// A mask of 12 enables 8 and 24 bits and checks 24, and the button's toggled handler then puts 24
// into m_nColorDepth. A mask of 0 leaves all buttons disabled and unchecked, and m_nColorDepth
// keeps its value.
void CDlgPreviewImage::SetColorFormats(int mask)
{
    QRadioButton* deepest = nullptr;
    for (const DepthButton& d : kDepths) {
        auto* radio = static_cast<QRadioButton*>(GetDlgItem(d.id));
        if (!radio)
            continue;
        // Unchecking one radio of an exclusive group needs the group's exclusivity off.
        radio->setAutoExclusive(false);
        radio->setChecked(false);
        radio->setAutoExclusive(true);
        radio->setEnabled((mask & d.maskBit) != 0);
        // The table runs from shallow to deep, so the last match is the deepest.
        if (mask & d.maskBit)
            deepest = radio;
    }
    if (deepest)
        deepest->setChecked(true);
}

void CDlgPreviewImage::FillCategoryMenu(UINT nKind)
{
    auto* button = static_cast<CQuorvexMenuButton*>(GetDlgItem(IDC_CATEGORY_BUTTON));
    QWidget* label = GetDlgItem(IDC_CATEGORY_LABEL);
    // Cleared before the early return, so command ids from an earlier fill no longer resolve to a
    // folder.
    m_categories.clear();
    if (!nKind) {
        if (button)
            button->hide();
        if (label)
            label->hide();
        return;
    }
    m_strCategoryFolder = GetDataFolder(nKind);
    const QDir folder(m_strCategoryFolder);
    // The position in this sorted list is also the offset of the command id: the first folder gets
    // 0xF001, the third 0xF003. The list must not be reordered while the menu is in use.
    m_categories = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    m_menu = std::make_unique<QMenu>();
    SetActionCommandId(m_menu->addAction(LoadStringText(IDS_SELECT_FOLDER)), ID_CATEGORY_SELECT);
    if (!m_categories.isEmpty())
        m_menu->addSeparator();
    for (int i = 0; i < m_categories.size(); ++i)
        SetActionCommandId(m_menu->addAction(m_categories[i]), ID_CATEGORY_FIRST + UINT(i));
    if (button) {
        // The button only borrows the menu; m_menu owns it and frees the former one on a refill,
        // so the pointer is set anew each time.
        button->m_hMenu = m_menu.get();
        button->show();
    }
    if (label)
        label->show();
}

QString CDlgPreviewImage::GetCategoryFolder(UINT nID) const
{
    // The lower bound is tested first because the unsigned subtraction would wrap for smaller ids.
    // With three folders 0xF003 gives index 2, while 0xF004 gives 3 and is refused.
    if (nID < ID_CATEGORY_FIRST || int(nID - ID_CATEGORY_FIRST) >= m_categories.size())
        return {};
    return m_strCategoryFolder + "/" + m_categories[int(nID - ID_CATEGORY_FIRST)];
}

void CDlgPreviewImage::ChooseCategory(UINT nID)
{
    QString folder;
    if (nID == ID_CATEGORY_SELECT) {
        // Goes in as the category folder and comes back as the picked one; a cancelled browser
        // ends here without calling m_onCategory.
        QString picked = m_strCategoryFolder;
        if (!AfxPromptFolder(picked, LoadStringText(IDS_SELECT_FOLDER)))
            return;
        folder = picked;
    } else {
        folder = GetCategoryFolder(nID);
    }
    // An id that names no category yields an empty folder, and then nothing is called.
    if (!folder.isEmpty() && m_onCategory)
        m_onCategory(folder);
}

BOOL CDlgPreviewImage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word holds the control's id; the menu command chosen is read from the button itself.
    // Other commands go to the base class.
    if (LOWORD(wParam) == IDC_CATEGORY_BUTTON) {
        if (auto* button = static_cast<CQuorvexMenuButton*>(GetDlgItem(IDC_CATEGORY_BUTTON)))
            ChooseCategory(button->m_nMenuResult);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}
