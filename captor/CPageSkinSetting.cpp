/*
 * Lets the user choose the background of skinned dialogs and applies each choice at once. The
 * constructor loads the stored mode, colour and picture path into the members, and OnInitDialog
 * builds controls on top of them. Each change ends in OnApplySkin, which reads the controls,
 * stores the members, drops the loaded skin and repaints. Code that changes a member itself must
 * first push it into the controls, or OnApplySkin reads the old value back over it.
 */
#include "captor/CPageSkinSetting.h"

#include "controls/CImageFileDlg.h"
#include "controls/DialogSkinManager.h"
#include "platform/framework/CMainFrameBase.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/DialogKit.h"
#include "platform/pack/CBCGPButton.h"
#include "platform/pack/CBCGPEdit.h"
#include "platform/registry/AppProfile.h"
#include "platform/registry/OptionFields.h"

#include <QImage>
#include <QLabel>

// A colour picked from the button's palette applies like the mode buttons.
IMPLEMENT_QV_DYNCREATE(CPageSkinSetting, 0)

BEGIN_MESSAGE_MAP(CPageSkinSetting, CBCGPPropertyPage)
    ON_COMMAND(CPageSkinSetting::IDC_COLOR, OnApplySkin)
END_MESSAGE_MAP()

CPageSkinSetting::CPageSkinSetting() : CBCGPPropertyPage(IDD)
{
    SetCaption("Skin Setting");
    LoadSkinSettings();
}

// One table serves both reading and writing, so the two can't disagree about a value's name. It is
// built on the first call and shared by all pages; the member pointers and lambdas are applied to
// the page passed in.
const OptionFields<CPageSkinSetting>& CPageSkinSetting::Settings()
{
    using namespace optionfields;
    using P = CPageSkinSetting;
    // The picture's path is read up to 520 characters.
    static const OptionFields<P> settings{
        Entry<P>(DialogSkinManager::kValuePicture, FieldType::Text, [](const P& p) { return QVariant(p.m_strPath); },
                 [](P& p, const QVariant& v) { p.m_strPath = v.toString().left(520); }),
        Field(DialogSkinManager::kValueMode, &P::m_nMode),
        Field(DialogSkinManager::kValueColor, &P::m_color),
    };
    return settings;
}

void CPageSkinSetting::LoadSkinSettings()
{
    Settings().ReadSection(DialogSkinManager::kKey, *this);
}

void CPageSkinSetting::SaveSkinSettings()
{
    Settings().WriteSection(DialogSkinManager::kKey, *this);
}

BOOL CPageSkinSetting::OnInitDialog()
{
    auto bitmap = [this] { return m_nMode == 2; };
    // A mode outside the three buttons stays until one is ticked.
    auto mode = [this](CDataExchange* pDX, int, std::span<const int> ids) {
        int ticked = m_nMode;
        DDX_Radio(pDX, ids, ticked);
        // With a stored mode of 7 no button is ticked, so saving yields -1; the test fails and 7
        // stays in m_nMode.
        if (pDX->m_bSaveAndValidate && ticked >= 0)
            m_nMode = ticked;
    };
    // The mode is the button's position in the group, not its id: default 0, pure colour 1, bitmap
    // 2. The conditions below compare against these numbers, so the three rows must keep their
    // order.
    kit::Build(this, {
        kit::Radio(IDC_DEFAULT, "Default background").At(0, 0).Bind(mode).Action([this] { OnApplySkin(); }),
        kit::Radio(IDC_PURE_COLOR, "Pure color").At(1, 0).Action([this] { OnApplySkin(); }),
        kit::Radio(IDC_BITMAP, "Bitmap").At(2, 0).Action([this] { OnApplySkin(); }),
        kit::Custom<CBCGPColorButton>(IDC_COLOR, "Color").At(1, 1)
            .EnableWhen([this] { return m_nMode == 1; })
            .Setup([this](CBCGPColorButton* color) {
                color->EnableAutomaticButton("Automatic", DialogSkinManager::kDefaultColor);
                color->EnableOtherButton("Other Colors");
                color->SetColumnsNumber(10);
                color->SetColor(m_color);
            }),
        kit::Custom<CBCGPEdit>(IDC_PATH, "Bitmap file").At(2, 1).Bind(kit::Text(m_strPath)).EnableWhen(bitmap)
            .Setup([](CBCGPEdit* path) { path->setReadOnly(true); }),
        kit::Button(IDC_BROWSE, "...").At(2, 2).Name("Browse").EnableWhen(bitmap).Action([this] { OnBrowse(); }),
        kit::Button(IDC_USE_DEFAULT, "Use Default").At(3, 1).Align(Qt::AlignLeft).EnableWhen(bitmap)
            .Action([this] { OnUseDefault(); }),
        kit::Label(IDC_PREVIEW, QString()).At(4, 1).Name("Preview").EnableWhen(bitmap)
            .Setup([](QLabel* preview) {
                preview->setFixedSize(160, 100);
                preview->setFrameShape(QFrame::Box);
                preview->setAlignment(Qt::AlignCenter);
            }),
        kit::Stretch(),
    });
    CBCGPPropertyPage::OnInitDialog();
    UpdatePreview();
    return TRUE;
}

void CPageSkinSetting::OnApplySkin()
{
    // Brings in the mode and the path. The colour button has no binding, so its value is fetched
    // separately below.
    UpdateData(TRUE);
    if (auto* color = dynamic_cast<CBCGPColorButton*>(GetDlgItem(IDC_COLOR))) {
        // The automatic choice is a marker and not a colour, so the real colour behind it is what
        // gets stored.
        const COLORREF c = color->GetColor();
        m_color = c == CLR_AUTOMATIC ? color->GetAutomaticColor() : c;
    }
    // Saving comes before the release, since the skin is read again from the stored values; the
    // other way round, a repaint could load the old ones.
    SaveSkinSettings();
    DialogSkinManager::Release();
    UpdatePreview();
    if (CMainFrameHost* host = MainFrameHost())
        host->MinimizeRestoreOtherFrames(nullptr);
}

void CPageSkinSetting::OnBrowse()
{
    QString path = m_strPath;
    // On cancel only the local copy may have changed, so the page keeps its path.
    if (!PromptImageFileName(path, 0, TRUE))
        return;
    m_strPath = path;
    // The path has to reach the edit control first, because OnApplySkin begins by copying the
    // control's text into m_strPath.
    UpdateData(FALSE);
    OnApplySkin();
}

void CPageSkinSetting::OnUseDefault()
{
    // An empty path stands for the built-in picture, as UpdatePreview shows. The mode stays at
    // bitmap.
    m_strPath.clear();
    UpdateData(FALSE);
    OnApplySkin();
}

void CPageSkinSetting::UpdatePreview()
{
    auto* preview = dynamic_cast<QLabel*>(GetDlgItem(IDC_PREVIEW));
    if (!preview)
        return;
    const QImage image = m_strPath.isEmpty() ? DialogSkinManager::BuiltInPicture() : QImage(m_strPath);
    if (image.isNull())
        return; // a picture that cannot be read leaves the preview as it was
    // The 4 pixels leave room for the frame: the 160 by 100 label gives 156 by 96, and an 800 by
    // 400 picture becomes 156 by 78.
    preview->setPixmap(QPixmap::fromImage(image.scaled(preview->size() - QSize(4, 4), Qt::KeepAspectRatio,
                                                       Qt::SmoothTransformation)));
}
