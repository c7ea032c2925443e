#include "captor/CPageSkinSetting.h"

#include "controls/CImageFileDlg.h"
#include "controls/DialogSkinManager.h"
#include "platform/framework/CMainFrameBase.h"
#include "platform/framework/DataExchange.h"
#include "platform/pack/CBCGPButton.h"
#include "platform/pack/CBCGPEdit.h"
#include "platform/registry/AppProfile.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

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

void CPageSkinSetting::LoadSkinSettings()
{
    const QString key = DialogSkinManager::kKey;
    m_strPath = appprofile::GetProfileString(key, DialogSkinManager::kValuePicture, m_strPath).left(520);
    m_nMode = int(appprofile::GetProfileInt(key, DialogSkinManager::kValueMode, m_nMode));
    m_color = COLORREF(appprofile::GetProfileInt(key, DialogSkinManager::kValueColor, int(m_color)));
}

void CPageSkinSetting::SaveSkinSettings()
{
    const QString key = DialogSkinManager::kKey;
    appprofile::WriteProfileString(key, DialogSkinManager::kValuePicture, m_strPath);
    appprofile::WriteProfileInt(key, DialogSkinManager::kValueMode, m_nMode);
    appprofile::WriteProfileInt(key, DialogSkinManager::kValueColor, int(m_color));
}

BOOL CPageSkinSetting::OnInitDialog()
{
    QWidget* page = GetSafeHwnd();
    auto* grid = new QGridLayout(page);
    auto* modes = new QButtonGroup(page);
    const std::pair<int, const char*> radios[] = {
        {IDC_DEFAULT, "Default background"}, {IDC_PURE_COLOR, "Pure color"}, {IDC_BITMAP, "Bitmap"}};
    int row = 0;
    for (const auto& [id, text] : radios) {
        auto* radio = new QRadioButton(text);
        radio->setAccessibleName(text);
        modes->addButton(radio);
        QObject::connect(radio, &QRadioButton::clicked, page, [this] { OnApplySkin(); });
        grid->addWidget(radio, row++, 0);
        SetDlgItem(id, radio);
    }
    auto* color = new CBCGPColorButton;
    color->setAccessibleName("Color");
    color->EnableAutomaticButton("Automatic", DialogSkinManager::kDefaultColor);
    color->EnableOtherButton("Other Colors");
    color->SetColumnsNumber(10);
    color->SetColor(m_color);
    grid->addWidget(color, 1, 1);
    SetDlgItem(IDC_COLOR, color);
    auto* path = new CBCGPEdit;
    path->setAccessibleName("Bitmap file");
    path->setReadOnly(true);
    auto* browse = new QPushButton("...");
    browse->setAccessibleName("Browse");
    auto* useDefault = new QPushButton("Use Default");
    useDefault->setAccessibleName("Use Default");
    auto* preview = new QLabel;
    preview->setAccessibleName("Preview");
    preview->setFixedSize(160, 100);
    preview->setFrameShape(QFrame::Box);
    preview->setAlignment(Qt::AlignCenter);
    QObject::connect(browse, &QPushButton::clicked, page, [this] { OnBrowse(); });
    QObject::connect(useDefault, &QPushButton::clicked, page, [this] { OnUseDefault(); });
    grid->addWidget(path, 2, 1);
    grid->addWidget(browse, 2, 2);
    grid->addWidget(useDefault, 3, 1, Qt::AlignLeft);
    grid->addWidget(preview, 4, 1);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(1, 1);
    SetDlgItem(IDC_PATH, path);
    SetDlgItem(IDC_BROWSE, browse);
    SetDlgItem(IDC_USE_DEFAULT, useDefault);
    SetDlgItem(IDC_PREVIEW, preview);
    CBCGPPropertyPage::OnInitDialog();
    enableControls();
    UpdatePreview();
    return TRUE;
}

void CPageSkinSetting::DoDataExchange(CDataExchange* pDX)
{
    const int ids[] = {IDC_DEFAULT, IDC_PURE_COLOR, IDC_BITMAP};
    if (pDX->m_bSaveAndValidate) {
        for (int i = 0; i < 3; ++i)
            if (auto* b = dynamic_cast<QAbstractButton*>(GetDlgItem(ids[i])); b && b->isChecked())
                m_nMode = i;
    } else if (m_nMode >= 0 && m_nMode < 3) {
        if (auto* b = dynamic_cast<QAbstractButton*>(GetDlgItem(ids[m_nMode])))
            b->setChecked(true);
    }
    DDX_Text(pDX, IDC_PATH, m_strPath);
}

void CPageSkinSetting::enableControls()
{
    auto enable = [this](int id, bool on) {
        if (QWidget* w = GetDlgItem(id))
            w->setEnabled(on);
    };
    enable(IDC_COLOR, m_nMode == 1);
    enable(IDC_PATH, m_nMode == 2);
    enable(IDC_BROWSE, m_nMode == 2);
    enable(IDC_PREVIEW, m_nMode == 2);
    enable(IDC_USE_DEFAULT, m_nMode == 2);
}

void CPageSkinSetting::OnApplySkin()
{
    UpdateData(TRUE);
    if (auto* color = dynamic_cast<CBCGPColorButton*>(GetDlgItem(IDC_COLOR))) {
        const COLORREF c = color->GetColor();
        m_color = c == CLR_AUTOMATIC ? color->GetAutomaticColor() : c;
    }
    SaveSkinSettings();
    DialogSkinManager::Release();
    UpdatePreview();
    enableControls();
    if (CMainFrameHost* host = MainFrameHost())
        host->MinimizeRestoreOtherFrames(nullptr);
}

void CPageSkinSetting::OnBrowse()
{
    QString path = m_strPath;
    if (!PromptImageFileName(path, 0, TRUE))
        return;
    m_strPath = path;
    UpdateData(FALSE);
    OnApplySkin();
}

void CPageSkinSetting::OnUseDefault()
{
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
    preview->setPixmap(QPixmap::fromImage(image.scaled(preview->size() - QSize(4, 4), Qt::KeepAspectRatio,
                                                       Qt::SmoothTransformation)));
}
