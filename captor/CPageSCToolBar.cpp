#include "captor/CPageSCToolBar.h"

#include "captor/COutlookBarCaptor.h"
#include "captor/DialogParts.h"
#include "captor/HotkeyField.h"
#include "captor/Ids.h"
#include "capture/CImageCapture.h"
#include "capture/CTextCapture.h"
#include "capture/CVideoCapture.h"
#include "pages/CPageInputCommon.h"
#include "pages/CPageSCTimer.h"
#include "platform/base/Ask.h"
#include "platform/framework/DataExchange.h"
#include "resources/StringTable.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace captor_ids;
using namespace dialogparts;

namespace {

struct ToggleDef
{
    int id;
    const char* icon;
    const char* name;
    unsigned kinds; // bit 1 image, 2 text, 4 video
    bool checkable;
};

const ToggleDef kToggles[] = {
    {int(IDC_PREVIEW), "document-preview", "Preview Window", 7, true},
    {int(IDC_START_OPTIONS), "chronometer-start", "Start Options", 7, true},
    {int(IDC_STOP_OPTIONS), "chronometer-pause", "Stop Options", 7, true},
    {int(IDC_CURSOR), "input-mouse", "Include Cursor", 1 | 4, true},
    {int(IDC_MULTIPLE_AREAS), "view-split-left-right", "Multiple Area Captures", 1 | 2, true},
    {int(IDC_COMMENT), "document-edit", "Comment", 7, true},
    {int(IDC_BACKGROUND), "color-fill", "Background", 1 | 4, false},
};

QStringList LabelsOf(int kind)
{
    switch (kind) {
    case 2:
        return {"Object", "Clipboard", "File", "Color"};
    case 3:
        return {"Desktop", "Window", "Object", "Region"};
    default:
        return {"Full Screen", "Window", "Extended Window", "Menu", "Object", "Cursor", "Region", "Shape",
                "File", "URL", "Program", "Scanners&&Cameras", "Clipboard", "Wallpaper"};
    }
}

QString CaptionOf(int kind)
{
    return kind == 2 ? "1-Click Text Capture" : kind == 3 ? "1-Click Video Capture" : "1-Click Image Capture";
}

} // namespace

std::unique_ptr<CCapture> NewOneClickProfile(int kind)
{
    if (kind == 2)
        return std::make_unique<CTextCapture>();
    if (kind == 3)
        return std::make_unique<CVideoCapture>();
    return std::make_unique<CImageCapture>();
}

BEGIN_MESSAGE_MAP(CPageSCToolBar, CBCGPDialog)
    ON_MESSAGE(CPageSCToolBar::WM_GET_OUTPUTS, OnGetOutputs)
    ON_MESSAGE(CPageSCToolBar::WM_GET_FILTERS, OnGetFilters)
    ON_MESSAGE(CPageSCToolBar::WM_GET_PROFILE, OnGetProfile)
END_MESSAGE_MAP()

CPageSCToolBar::CPageSCToolBar(UINT nIDTemplate, CWnd* pParent)
    : CBCGPDialog(nIDTemplate, pParent)
{
    m_pProfile = NewOneClickProfile(GetKind());
}

CPageSCToolBar::~CPageSCToolBar()
{
    m_pBar.reset();
}

int CPageSCToolBar::GetKind() const
{
    return m_nIDTemplate == IDD_TEXT ? 2 : m_nIDTemplate == IDD_VIDEO ? 3 : 1;
}

BOOL CPageSCToolBar::OnInitDialog()
{
    QDialog* dialog = DialogOf(*this);
    const int kind = GetKind();
    dialog->setWindowTitle(CaptionOf(kind));

    auto* hotkeys = new QGroupBox("Hotkeys");
    auto* form = new QFormLayout(hotkeys);
    auto* active = new QCheckBox("Activate OneClick Hotkey");
    active->setAccessibleName("Activate OneClick Hotkey");
    QObject::connect(active, &QCheckBox::clicked, dialog, [this] { OnActivate(); });
    form->addRow(active);
    keep(IDC_ACTIVE, active);
    const QStringList labels = LabelsOf(kind);
    for (int i = 0; i < labels.size(); ++i) {
        auto* field = new HotkeyField;
        field->setAccessibleName(QString(labels[i]).replace("&&", "&"));
        form->addRow(labels[i], field);
        keep(IDC_FIRST_HOTKEY + i, field);
    }

    auto* options = new QGroupBox("Other options");
    auto* row = new QHBoxLayout(options);
    for (const ToggleDef& def : kToggles) {
        if (!(def.kinds & (1u << (kind - 1))))
            continue;
        auto* b = new QToolButton;
        b->setIcon(QIcon::fromTheme(def.icon));
        b->setIconSize(QSize(24, 24));
        b->setCheckable(def.checkable);
        b->setAccessibleName(def.name);
        b->setToolTip(def.name);
        row->addWidget(b);
        keep(def.id, b);
    }
    row->addStretch();
    auto connectClick = [&](int id, void (CPageSCToolBar::*fn)()) {
        if (auto* b = dynamic_cast<QToolButton*>(item(id)))
            QObject::connect(b, &QToolButton::clicked, dialog, [this, fn] { (this->*fn)(); });
    };
    connectClick(int(IDC_PREVIEW), &CPageSCToolBar::OnPreview);
    connectClick(int(IDC_MULTIPLE_AREAS), &CPageSCToolBar::OnMultipleAreas);
    connectClick(int(IDC_CURSOR), &CPageSCToolBar::OnCursor);
    connectClick(int(IDC_START_OPTIONS), &CPageSCToolBar::OnStartOptions);
    connectClick(int(IDC_STOP_OPTIONS), &CPageSCToolBar::OnStopOptions);
    connectClick(int(IDC_BACKGROUND), &CPageSCToolBar::OnBackground);
    // The comment button only shows whether the profile has a description. The video capture
    // options behind the background button of a video profile do not exist yet.
    if (QWidget* w = item(int(IDC_COMMENT)))
        w->setEnabled(false);
    if (kind == 3)
        if (QWidget* w = item(int(IDC_BACKGROUND)))
            w->setEnabled(false);

    auto* right = new QVBoxLayout;
    right->addWidget(hotkeys);
    right->addWidget(options);
    if (kind == 1) {
        auto* monitor = new QCheckBox(
            "Monitor PrintScreen, When PrintScreen is Pressed, One-Click Clipboard will be Activated.");
        monitor->setAccessibleName("Monitor PrintScreen");
        right->addWidget(monitor);
        keep(IDC_MONITOR_PRINT_SCREEN, monitor);
    }
    auto* reset = Button("&Reset");
    QObject::connect(reset, &QPushButton::clicked, dialog, [this] { OnReset(); });
    keep(IDC_RESET, reset);
    auto* buttons = OkCancel(*this);
    buttons->addButton(reset, QDialogButtonBox::ResetRole);
    right->addStretch();
    right->addWidget(buttons);

    // The profile bar on the left, in the placeholder's place.
    auto* place = new QWidget;
    place->setMinimumSize(280, 420);
    keep(IDC_BAR_PLACE, place);
    auto* placeLayout = new QVBoxLayout(place);
    placeLayout->setContentsMargins(0, 0, 0, 0);
    m_pBar = std::make_unique<COutlookBarCaptor>();
    m_pBar->SetMode2003(TRUE);
    if (m_pBar->Create(int(PAGES_ALL), "Shortcuts", this, QRect(0, 0, 280, 420), ID_ONECLICK_BAR,
                       WS_CHILD | WS_VISIBLE)) {
        if (QDockWidget* dock = m_pBar->GetDockWidget()) {
            dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
            placeLayout->addWidget(dock);
        }
    }
    auto* outer = new QHBoxLayout(dialog);
    outer->addWidget(place);
    outer->addLayout(right, 1);

    CBCGPDialog::OnInitDialog();
    fields().Fill(m_table);
    fields().Enable(m_bActive != 0);
    if (m_pBar)
        m_pBar->ShowProfilePages(m_pProfile.get(), int(PAGES_ALL));
    Refresh();
    return TRUE;
}

void CPageSCToolBar::keep(int id, QWidget* control)
{
    SetDlgItem(id, control);
    m_items.insert(id, control);
}

QWidget* CPageSCToolBar::item(int id) const
{
    return m_items.value(id);
}

void CPageSCToolBar::exchangeCheck(CDataExchange* pDX, int id, int& value)
{
    auto* box = qobject_cast<QCheckBox*>(item(id));
    if (!box)
        return;
    if (pDX->m_bSaveAndValidate)
        value = box->isChecked() ? 1 : 0;
    else
        box->setChecked(value != 0);
}

HotkeyField* CPageSCToolBar::GetField(int index) const
{
    return dynamic_cast<HotkeyField*>(item(IDC_FIRST_HOTKEY + index));
}

HotkeyFieldList CPageSCToolBar::fields() const
{
    return {[this](int index) { return GetField(index); }};
}

void CPageSCToolBar::check(int id, bool on)
{
    if (auto* b = dynamic_cast<QAbstractButton*>(item(id)))
        b->setChecked(on);
}

bool CPageSCToolBar::isChecked(int id) const
{
    auto* b = dynamic_cast<QAbstractButton*>(item(id));
    return b && b->isChecked();
}

void CPageSCToolBar::Refresh()
{
    CCapture& p = *m_pProfile;
    check(int(IDC_PREVIEW), p.bEnablePreviewWindow != 0);
    check(int(IDC_START_OPTIONS), p.StartOptions.Delay.EnableDelayedCapture != 0);
    check(int(IDC_STOP_OPTIONS), p.StopOptions.Schedule.Enable || p.StopOptions.Repeat.EnableDelayedCapture);
    check(int(IDC_CURSOR), p.CursorOptions.CursorMethod != 0);
    check(int(IDC_MULTIPLE_AREAS), p.CaptureMultipleAreas != 0);
    check(int(IDC_COMMENT), !p.Description.isEmpty());
    if (QWidget* comment = item(int(IDC_COMMENT)))
        comment->setToolTip(p.Description.isEmpty() ? LoadStringText(IDS_COMMENT_TITLE) : p.Description);
}

void CPageSCToolBar::DoDataExchange(CDataExchange* pDX)
{
    exchangeCheck(pDX, IDC_ACTIVE, m_bActive);
    if (GetKind() == 1)
        exchangeCheck(pDX, IDC_MONITOR_PRINT_SCREEN, m_bMonitorPrintScreen);
    if (!pDX->m_bSaveAndValidate)
        return;
    CCapture& p = *m_pProfile;
    const int kind = GetKind();
    p.bEnablePreviewWindow = isChecked(int(IDC_PREVIEW)) ? 1 : 0;
    if (kind != 3)
        p.CaptureMultipleAreas = short(isChecked(int(IDC_MULTIPLE_AREAS)) ? 1 : 0);
    if (kind != 2) {
        // An unchecked cursor button draws no cursor; a checked one keeps the method chosen, the
        // actual cursor when there was none.
        if (!isChecked(int(IDC_CURSOR)))
            p.CursorOptions.CursorMethod = 0;
        else if (p.CursorOptions.CursorMethod == 0)
            p.CursorOptions.CursorMethod = 1;
    }
}

void CPageSCToolBar::OnOK()
{
    fields().ReadInto(m_table);
    CBCGPDialog::OnOK();
}

void CPageSCToolBar::OnActivate()
{
    fields().FollowActivation(this, m_bActive);
}

void CPageSCToolBar::OnReset()
{
    PromptRequest question;
    question.text = LoadStringText(IDS_RESET_QUESTION);
    question.type = MB_OKCANCEL | MB_ICONQUESTION;
    if (Ask(question).result != IDOK)
        return;
    m_table.clear();
    m_pProfile = NewOneClickProfile(GetKind());
    CommonSettings::SetDefaultOneClickHotkeys(GetKind(), m_table);
    fields().Fill(m_table);
    UpdateData(FALSE);
    if (m_pBar)
        m_pBar->ShowProfilePages(m_pProfile.get(), int(PAGES_ALL));
    Refresh();
}

void CPageSCToolBar::OnPreview()
{
    m_pProfile->bEnablePreviewWindow = isChecked(int(IDC_PREVIEW)) ? 1 : 0;
}

void CPageSCToolBar::OnMultipleAreas()
{
    m_pProfile->CaptureMultipleAreas = short(isChecked(int(IDC_MULTIPLE_AREAS)) ? 1 : 0);
}

void CPageSCToolBar::OnStartOptions()
{
    // Cancelled or not, the button shows what the profile holds afterwards.
    EditStartOptions(m_pProfile->StartOptions, this);
    Refresh();
}

void CPageSCToolBar::OnStopOptions()
{
    EditStopOptions(m_pProfile->StopOptions, m_pProfile->Mode, this);
    Refresh();
}

void CPageSCToolBar::OnBackground()
{
    auto* image = dynamic_cast<CImageCapture*>(m_pProfile.get());
    if (!image)
        return;
    CPageInputCommon dlg(this);
    dlg.Color = image->BackgroundColor;
    dlg.Transparent = image->Transparent;
    if (dlg.DoModal() == IDOK) {
        image->BackgroundColor = dlg.Color;
        image->Transparent = dlg.Transparent;
    }
}

void CPageSCToolBar::OnCursor()
{
    // A cancelled cursor dialog leaves the profile as it was, and the button shows it again.
    m_pProfile->Configure();
    Refresh();
}

LRESULT CPageSCToolBar::OnGetOutputs(WPARAM wParam, LPARAM)
{
    if (auto** out = reinterpret_cast<COutputs**>(wParam))
        *out = m_pProfile->GetOutputs();
    return 0;
}

LRESULT CPageSCToolBar::OnGetFilters(WPARAM wParam, LPARAM)
{
    if (auto** out = reinterpret_cast<CFilters**>(wParam))
        *out = m_pProfile->GetFilters();
    return 0;
}

LRESULT CPageSCToolBar::OnGetProfile(WPARAM wParam, LPARAM)
{
    if (auto** out = reinterpret_cast<CCapture**>(wParam))
        *out = m_pProfile.get();
    return 0;
}
