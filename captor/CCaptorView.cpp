#include "captor/CCaptorView.h"

#include "captor/CCaptorDoc.h"
#include "captor/CCaptorMainFrame.h"
#include "captor/CPageSCHotKey.h"
#include "captor/CPageSCSetup.h"
#include "captor/CPageSCToolBar.h"
#include "captor/CPageSkinSetting.h"
#include "captor/Ids.h"
#include "controls/CFileTypePage.h"
#include "platform/pack/CBCGPPropertySheet.h"
#include "capture/SessionAbilities.h"
#include "capture/CCapture.h"
#include "capture/CImageCapture.h"
#include "capture/CTextCapture.h"
#include "capture/CVideoCapture.h"
#include "capture/CaptureManager.h"
#include "capturewindows/CWndHighlight.h"
#include "capturewindows/CaptureTimeDialogs.h"
#include "capturewindows/WindowNotices.h"
#include "outputs/COutputs.h"
#include "pages/CAddProfileWiz97.h"
#include "pages/CPageInputCommon.h"
#include "pages/CPageSCTimer.h"
#include "platform/base/Ask.h"
#include "platform/framework/CDocTemplate.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/WindowMessages.h"
#include "platform/pack/CBCGPFrameImpl.h"
#include "platform/pack/CBCGPWorkspace.h"
#include "resources/InputHookMessageNames.h"
#include "resources/StringTable.h"
#include "resources/UiResources.h"
#include "settings/CommonSettings.h"
#include "settings/VirtualKeyTable.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace captor_ids;

namespace {

const UINT kClickPrintScreen = RegisterWindowMessage(msgnames::kClickPrintScreen);
bool s_bMenuHintPending = true;
// While the options sheet is open a second options command does nothing.
bool s_bInOptions = false;

constexpr int kMenuInput = 7;
constexpr int kClipboardInput = 12;

// One-click commands to input kinds.
const int kImageInputs[] = {0, 1, 6, 7, 2, 5, 3, 4, 8, 9, 10, 11, 12, 13};
const int kTextInputs[] = {3, 4, 5, 6};
const int kVideoInputs[] = {0, 1, 2, 3};

struct OptionButtonDef
{
    UINT id;
    const char* icon;
    const char* accessibleName;
    UINT tooltipId;
};

// The option row of the form, in the order the form shows it.
const OptionButtonDef kOptionButtons[] = {
    {IDC_PREVIEW, "document-preview", "Preview Window", 33278},
    {IDC_START_OPTIONS, "chronometer-start", "Start Options", 33150},
    {IDC_STOP_OPTIONS, "chronometer-pause", "Stop Options", 33151},
    {IDC_CURSOR, "input-mouse", "Include Cursor", 33330},
    {IDC_MULTIPLE_AREAS, "view-split-left-right", "Multiple Area Captures", 33139},
    {IDC_COMMENT, "document-edit", "Comment", 167},
    {IDC_HOTKEY_BUTTON, "input-keyboard", "Hotkey", 661},
    {IDC_BACKGROUND, "color-fill", "Background", 683},
};

struct ModeButtonDef
{
    UINT id;
    const char* text;
    const char* icon;
    UINT tooltipId;
};

const ModeButtonDef kModeButtons[] = {
    {IDC_IMAGE_MODE, "Image", "image-x-generic", 669},
    {IDC_TEXT_MODE, "Text", "text-plain", 673},
    {IDC_VIDEO_MODE, "Video", "video-x-generic", 674},
};

template <size_t N>
int InputOf(const int (&table)[N], UINT nID, UINT first, int fallback)
{
    return nID >= first && nID - first < N ? table[nID - first] : fallback;
}

QLabel* Caption(const QString& text)
{
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

int OneClickImageInput(UINT nID)
{
    return InputOf(kImageInputs, nID, ID_ONECLICK_IMAGE_FIRST, 1);
}

int OneClickTextInput(UINT nID)
{
    return InputOf(kTextInputs, nID, ID_ONECLICK_TEXT_FIRST, 3);
}

int OneClickVideoInput(UINT nID)
{
    return InputOf(kVideoInputs, nID, ID_ONECLICK_VIDEO_FIRST, 1);
}

IMPLEMENT_QV_DYNCREATE(CCaptorView, 0)

BEGIN_MESSAGE_MAP(CCaptorView, CFormView)
    ON_COMMAND(ID_CAPTURE, OnCapture)
    ON_MESSAGE(WM_CAPTURE_REQUEST, OnCaptureRequest)
    ON_MESSAGE(WM_HOTKEY, OnHotKey)
    ON_MESSAGE(WM_HOTKEY_TRIGGERS, OnHotkeyTriggers)
    ON_COMMAND(ID_REPEAT_LAST_CAPTURE, OnRepeatLastCapture)
    ON_COMMAND_EX_RANGE(ID_ONECLICK_IMAGE_FIRST, ID_ONECLICK_IMAGE_LAST, OnOneClickImage)
    ON_COMMAND_EX_RANGE(ID_ONECLICK_TEXT_FIRST, ID_ONECLICK_TEXT_LAST, OnOneClickText)
    ON_COMMAND_EX_RANGE(ID_ONECLICK_VIDEO_FIRST, ID_ONECLICK_VIDEO_LAST, OnOneClickVideo)
    ON_UPDATE_COMMAND_UI_RANGE(ID_ONECLICK_IMAGE_FIRST, ID_ONECLICK_IMAGE_LAST, OnUpdateOneClickImage)
    ON_UPDATE_COMMAND_UI_RANGE(ID_ONECLICK_TEXT_FIRST, ID_ONECLICK_TEXT_LAST, OnUpdateOneClickText)
    ON_REGISTERED_MESSAGE(kClickPrintScreen, OnClickPrintScreen)
    ON_MESSAGE(WM_TRAY_NOTIFY, OnTrayNotify)
    ON_COMMAND(ID_TOGGLE_MAIN_WINDOW, OnToggleMainWindow)
    ON_COMMAND(ID_EXIT_FROM_TRAY, OnExitFromTray)
    ON_COMMAND(IDC_IMAGE_MODE, OnImageMode)
    ON_COMMAND(IDC_TEXT_MODE, OnTextMode)
    ON_COMMAND(IDC_VIDEO_MODE, OnVideoMode)
    ON_COMMAND(IDC_PREVIEW, OnPreviewCheck)
    ON_COMMAND(IDC_MULTIPLE_AREAS, OnMultipleAreas)
    ON_COMMAND(IDC_START_OPTIONS, OnStartOptions)
    ON_COMMAND(IDC_STOP_OPTIONS, OnStopOptions)
    ON_COMMAND(IDC_BACKGROUND, OnBackgroundOrVideoOptions)
    ON_COMMAND(IDC_CURSOR, OnCursorOptions)
    ON_COMMAND(IDC_COMMENT, OnComment)
    ON_COMMAND(IDC_HOTKEY_BUTTON, OnHotkeyButton)
    ON_COMMAND(ID_SAVE_PROFILE, OnSaveProfile)
    ON_COMMAND(ID_SAVE_PROFILE_AS, OnSaveProfileAs)
    ON_COMMAND(ID_ADD_PROFILE_WIZARD, OnAddProfileWizard)
    ON_MESSAGE(WM_PROFILE_CHOSEN, OnProfileSelected)
    ON_COMMAND(ID_OPTIONS, OnOptions)
    ON_COMMAND(ID_OPTIONS_FIRST_PAGE, OnOptions)
    ON_COMMAND_EX(ID_ONECLICK_IMAGE_OPTIONS, OnOneClickOptions)
    ON_COMMAND_EX(ID_ONECLICK_TEXT_OPTIONS, OnOneClickOptions)
    ON_COMMAND_EX(ID_ONECLICK_VIDEO_OPTIONS, OnOneClickOptions)
    ON_COMMAND_EX(highlight_ids::ID_HIGHLIGHT_WINDOW, OnHighlight)
    ON_COMMAND_EX(highlight_ids::ID_HIGHLIGHT_OBJECT, OnHighlight)
    ON_COMMAND_EX(highlight_ids::ID_HIGHLIGHT_REGION, OnHighlight)
    ON_COMMAND(highlight_ids::ID_HIGHLIGHT_COLOR, OnHighlightColor)
END_MESSAGE_MAP()

CCaptorView::CCaptorView() : CFormView(IDD_CAPTOR_FORM) {}

CCaptorView::~CCaptorView()
{
    m_pTrayIcon.reset();
}

bool CCaptorView::IsMenuHintPending()
{
    return s_bMenuHintPending;
}

void CCaptorView::ResetMenuHint()
{
    s_bMenuHintPending = true;
}

CCaptorDoc* CCaptorView::GetCaptorDoc() const
{
    return dynamic_cast<CCaptorDoc*>(GetDocument());
}

CCapture* CCaptorView::GetProfile() const
{
    CCaptorDoc* doc = GetCaptorDoc();
    return doc ? doc->GetCapture() : nullptr;
}

CFrameWnd* CCaptorView::ownerFrame() const
{
    return GetParentFrame();
}

QWidget* CCaptorView::CreateViewWidget(QWidget* parent)
{
    auto* form = new QWidget(parent);
    form->setObjectName("CaptorForm");
    form->setAutoFillBackground(true);
    QPalette palette = form->palette();
    palette.setColor(QPalette::Window, QColor(171, 171, 171));
    form->setPalette(palette);
    // A checked option shows pressed in and tinted, so its state reads at a glance.
    form->setStyleSheet(kTickedOptionStyle);

    auto send = [this](UINT id) { return [this, id] { SendMessage(WM_COMMAND, id, 0); }; };

    auto* modeBox = new QHBoxLayout;
    auto* modes = new QButtonGroup(form);
    for (const ModeButtonDef& def : kModeButtons) {
        auto* b = new QToolButton;
        b->setText(def.text);
        b->setIcon(QIcon::fromTheme(def.icon));
        b->setIconSize(QSize(32, 32));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setCheckable(true);
        b->setAccessibleName(LoadStringText(def.tooltipId));
        b->setToolTip(LoadStringText(def.tooltipId));
        b->setMinimumWidth(72);
        modes->addButton(b);
        QObject::connect(b, &QToolButton::clicked, form, send(def.id));
        modeBox->addWidget(b);
        SetDlgItem(int(def.id), b);
    }
    modeBox->addStretch();

    auto* capture = new QPushButton(QIcon::fromTheme("camera-photo"), "&Capture");
    capture->setIconSize(QSize(48, 48));
    capture->setMinimumSize(160, 64);
    capture->setAccessibleName("Capture");
    capture->setToolTip(LoadStringText(676));
    QFont big = capture->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    capture->setFont(big);
    QObject::connect(capture, &QPushButton::clicked, form, send(ID_CAPTURE));
    SetDlgItem(int(ID_CAPTURE), capture);

    auto* options = new QHBoxLayout;
    for (const OptionButtonDef& def : kOptionButtons) {
        auto* b = new QToolButton;
        b->setIcon(QIcon::fromTheme(def.icon));
        b->setIconSize(QSize(24, 24));
        b->setAutoRaise(false);
        b->setCheckable(def.id != IDC_HOTKEY_BUTTON && def.id != IDC_BACKGROUND);
        b->setAccessibleName(def.accessibleName);
        b->setToolTip(LoadStringText(def.tooltipId));
        QObject::connect(b, &QToolButton::clicked, form, send(def.id));
        options->addWidget(b);
        SetDlgItem(int(def.id), b);
    }
    options->addStretch();

    auto* hotkey = new QLabel("<Hotkey>");
    hotkey->setAccessibleName("Profile Hotkey");
    hotkey->setTextInteractionFlags(Qt::TextSelectableByMouse);
    SetDlgItem(int(IDC_HOTKEY_TEXT), hotkey);
    auto* hotkeyRow = new QHBoxLayout;
    hotkeyRow->addWidget(Caption("Hotkey:"));
    hotkeyRow->addWidget(hotkey, 1);

    auto* grid = new QGridLayout;
    grid->addWidget(Caption("Mode"), 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addLayout(modeBox, 0, 1);
    grid->addWidget(Caption("Capture"), 1, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(capture, 1, 1, Qt::AlignLeft);
    grid->addWidget(Caption("Options"), 2, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addLayout(options, 2, 1);
    grid->addLayout(hotkeyRow, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setVerticalSpacing(18);
    grid->setHorizontalSpacing(16);

    auto* outer = new QVBoxLayout(form);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->addLayout(grid);
    outer->addStretch();

    form->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(form, &QWidget::customContextMenuRequested, form, [this, form](const QPoint& at) {
        if (QMenu* menu = CreateViewMenu(form)) {
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(form->mapToGlobal(at));
        }
    });
    return form;
}

BOOL CCaptorView::Create(CFrameWnd* pFrame, CCreateContext* pContext)
{
    if (!CFormView::Create(pFrame, pContext))
        return FALSE;
    ShowTrayIcon(TRUE);
    // Started for a script, the program captures only when the script asks: it takes no global
    // keys from the desktop (and has no one to tell when it cannot).
    const CWinApp* app = AfxGetApp();
    if (app && !app->m_bUserCtrl)
        return TRUE;
    CommonSettings* common = CommonSettings::Instance();
    common->RegisterAllHotkeys(GetSafeHwnd());
    m_bHotkeysRegistered = true;
    if (common->MonitorPrintScreen)
        common->LoadInputHook(GetSafeHwnd());
    return TRUE;
}

void CCaptorView::OnDestroy()
{
    if (m_bHotkeysRegistered) {
        CommonSettings* common = CommonSettings::Instance();
        common->UnregisterAllHotkeys(GetSafeHwnd());
        if (common->MonitorPrintScreen)
            common->UnloadInputHook(GetSafeHwnd());
        m_bHotkeysRegistered = false;
    }
    ShowTrayIcon(FALSE);
    CFormView::OnDestroy();
}

void CCaptorView::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    OnUpdate(nullptr, HINT_ALL, nullptr);
}

QAbstractButton* CCaptorView::GetButton(UINT nID) const
{
    return qobject_cast<QAbstractButton*>(GetDlgItem(int(nID)));
}

QLabel* CCaptorView::GetHotkeyLabel() const
{
    return qobject_cast<QLabel*>(GetDlgItem(int(IDC_HOTKEY_TEXT)));
}

void CCaptorView::setChecked(UINT nID, bool checked)
{
    if (QAbstractButton* b = GetButton(nID))
        b->setChecked(checked);
}

bool CCaptorView::isChecked(UINT nID) const
{
    QAbstractButton* b = GetButton(nID);
    return b && b->isChecked();
}

void CCaptorView::OnUpdate(CView*, LPARAM lHint, CObject*)
{
    if (lHint == 0)
        lHint = HINT_ALL;
    CCapture* profile = GetProfile();
    if (!profile)
        return;
    if (lHint & HINT_BIT_PAGES) {
        if (auto* frame = dynamic_cast<CCaptorMainFrame*>(GetParentFrame()))
            if (COutlookBarCaptor* bar = frame->GetOutlookBar())
                bar->SendMessage(WM_SHOW_PROFILE_PAGES, WPARAM(profile), PAGES_ALL);
        layoutForMode(profile->Mode);
    }
    if (lHint & HINT_BIT_OPTIONS)
        showOptions();
}

void CCaptorView::layoutForMode(int nMode)
{
    setChecked(IDC_IMAGE_MODE, nMode == CaptureMode::Image);
    setChecked(IDC_TEXT_MODE, nMode == CaptureMode::Text);
    setChecked(IDC_VIDEO_MODE, nMode == CaptureMode::Video);
    auto show = [this](UINT id, bool shown) {
        if (QAbstractButton* b = GetButton(id)) {
            b->setVisible(shown);
            b->setEnabled(shown);
        }
    };
    show(IDC_START_OPTIONS, true);
    show(IDC_STOP_OPTIONS, nMode != CaptureMode::Video);
    show(IDC_MULTIPLE_AREAS, nMode != CaptureMode::Video);
    show(IDC_CURSOR, nMode != CaptureMode::Text);
    show(IDC_BACKGROUND, nMode != CaptureMode::Text);
    if (QAbstractButton* background = GetButton(IDC_BACKGROUND)) {
        background->setToolTip(nMode == CaptureMode::Text ? QString()
                                                          : LoadStringText(nMode == CaptureMode::Video ? 684 : 683));
        background->setIcon(QIcon::fromTheme(nMode == CaptureMode::Video ? "configure" : "color-fill"));
        // In video mode the button opens the video options: it is named for them.
        background->setAccessibleName(nMode == CaptureMode::Video ? "Video Capture Options" : "Background");
    }
}

void CCaptorView::showOptions()
{
    CCapture* profile = GetProfile();
    if (!profile)
        return;
    setChecked(IDC_CURSOR, profile->Mode != CaptureMode::Text && profile->CursorOptions.CursorMethod != 0);
    setChecked(IDC_MULTIPLE_AREAS, profile->Mode == CaptureMode::Image && profile->CaptureMultipleAreas);
    setChecked(IDC_PREVIEW, profile->bEnablePreviewWindow != 0);
    setChecked(IDC_START_OPTIONS, profile->StartOptions.Enable != 0);
    setChecked(IDC_COMMENT, !profile->Description.isEmpty());
    if (QAbstractButton* comment = GetButton(IDC_COMMENT))
        comment->setToolTip(profile->Description.isEmpty() ? LoadStringText(IDS_COMMENT_TITLE) : profile->Description);
    SetProfileHotkey(UINT(profile->VirtualKey), UINT(profile->Modifier));
}

void CCaptorView::SetProfileHotkey(UINT virtualKey, UINT modifiers)
{
    CommonSettings* common = CommonSettings::Instance();
    common->UnregisterProfileHotkey(GetSafeHwnd());
    m_profileHotkeyText = GetHotKeyText(virtualKey, modifiers);
    m_bProfileHotkeyBound = false;
    m_bProfileHotkeyHeld = !m_profileHotkeyText.isEmpty() && m_bHotkeysRegistered &&
                           common->RegisterProfileHotkey(GetSafeHwnd(), virtualKey, modifiers);
    ShowProfileHotkeyText();
    setChecked(IDC_HOTKEY_BUTTON, false);
}

void CCaptorView::ShowProfileHotkeyText()
{
    // Where the desktop chooses the keys, the label shows the one it gave once it has answered.
    IHotkeyRegistrar& registrar = GetHotkeyRegistrar();
    QString text;
    if (m_profileHotkeyText.isEmpty()) {
        const QString given = registrar.GivenTrigger(GetSafeHwnd(), HOTKEY_CAPTURE);
        text = (given.isEmpty() ? CommonSettings::Instance()->GetCaptureHotkeyText() : given) + "(Default)";
    } else if (!m_bProfileHotkeyHeld) {
        text = m_profileHotkeyText + "(?)";
    } else if (registrar.DesktopChoosesKeys() && m_bProfileHotkeyBound) {
        const QString given = registrar.GivenTrigger(GetSafeHwnd(), HOTKEY_PROFILE);
        text = given.isEmpty() ? m_profileHotkeyText + "(?)" : given;
    } else {
        text = m_profileHotkeyText;
    }
    // Keys that do not reach the program from everywhere are no hotkeys to show: the label says
    // how to bind the capture commands in the desktop's keyboard settings instead.
    const QString instead = registrar.NoGlobalKeys();
    if (QLabel* label = GetHotkeyLabel()) {
        label->setWordWrap(!instead.isEmpty());
        label->setText(instead.isEmpty() ? text : instead);
    }
}

LRESULT CCaptorView::OnHotkeyTriggers(WPARAM, LPARAM)
{
    m_bProfileHotkeyBound = m_bProfileHotkeyHeld;
    ShowProfileHotkeyText();
    return 0;
}

void CCaptorView::SetProfileDirty(BOOL bFlag)
{
    CDocument* doc = GetDocument();
    if (!doc || doc->IsModified() == bFlag)
        return;
    doc->SetModifiedFlag(bFlag);
    doc->UpdateAllViews(nullptr, HINT_MODIFIED);
}

void CCaptorView::ChangeMode(int nMode)
{
    CCaptorDoc* doc = GetCaptorDoc();
    CCapture* current = GetProfile();
    if (!doc || !current)
        return;
    if (current->Mode == nMode) {
        layoutForMode(nMode);
        return;
    }
    SetProfileDirty(TRUE);
    doc->SetCapture(ProfileInMode(*current, nMode).release());
    OnUpdate(nullptr, HINT_MODE, nullptr);
}

void CCaptorView::OnPreviewCheck()
{
    CCapture* profile = GetProfile();
    if (!profile)
        return;
    COutputs* outputs = profile->GetOutputs();
    if (profile->bEnablePreviewWindow && (!outputs || outputs->m_Result.empty())) {
        AskMessage(LoadStringText(IDS_PREVIEW_NEEDS_OUTPUT), MB_OK | MB_ICONWARNING);
        setChecked(IDC_PREVIEW, true);
        return;
    }
    profile->bEnablePreviewWindow = isChecked(IDC_PREVIEW) ? 1 : 0;
    SetProfileDirty(TRUE);
}

void CCaptorView::OnMultipleAreas()
{
    if (CCapture* profile = GetProfile()) {
        profile->CaptureMultipleAreas = short(isChecked(IDC_MULTIPLE_AREAS) ? 1 : 0);
        SetProfileDirty(TRUE);
    }
}

namespace {

bool StopIsSet(const CStopOptions& options)
{
    return options.Schedule.Enable || options.Repeat.EnableDelayedCapture;
}

} // namespace

void CCaptorView::OnStartOptions()
{
    CCapture* profile = GetProfile();
    if (!profile)
        return;
    if (EditStartOptions(profile->StartOptions, ownerFrame()))
        SetProfileDirty(TRUE);
    // Cancelled or not, the button shows what the profile holds, not what the click left.
    setChecked(IDC_START_OPTIONS, profile->StartOptions.Enable != 0);
}

void CCaptorView::OnStopOptions()
{
    CCapture* profile = GetProfile();
    if (!profile)
        return;
    if (EditStopOptions(profile->StopOptions, profile->Mode, ownerFrame()))
        SetProfileDirty(TRUE);
    setChecked(IDC_STOP_OPTIONS, StopIsSet(profile->StopOptions));
}

void CCaptorView::OnBackgroundOrVideoOptions()
{
    if (auto* video = dynamic_cast<CVideoCapture*>(GetProfile())) {
        if (video->EditCaptureOptions(ownerFrame()))
            SetProfileDirty(TRUE);
        return;
    }
    auto* image = dynamic_cast<CImageCapture*>(GetProfile());
    if (!image || image->Mode != CaptureMode::Image)
        return;
    if (!EditBackgroundOptions(*image, ownerFrame()))
        return;
    SetProfileDirty(TRUE);
    OnUpdate(nullptr, HINT_OPTIONS, nullptr);
}

void CCaptorView::OnCursorOptions()
{
    CCapture* profile = GetProfile();
    if (!profile || profile->Mode == CaptureMode::Text)
        return;
    if (profile->Configure()) {
        SetProfileDirty(TRUE);
        OnUpdate(nullptr, HINT_OPTIONS, nullptr);
    } else {
        showOptions();
    }
}

void CCaptorView::OnComment()
{
    CCapture* profile = GetProfile();
    if (!profile)
        return;
    const std::optional<QString> text = AskComment(profile->Description, false);
    if (text && *text != profile->Description) {
        profile->Description = *text;
        SetProfileDirty(TRUE);
    }
    OnUpdate(nullptr, HINT_OPTIONS, nullptr);
}

void CCaptorView::OnHotkeyButton()
{
    CCapture* profile = GetProfile();
    if (!profile)
        return;
    CDlgHotKey dlg(ownerFrame());
    dlg.m_wVirtualKeyCode = WORD(profile->VirtualKey);
    dlg.m_wModifiers = UINT(profile->Modifier);
    if (dlg.DoModal() == IDOK) {
        profile->VirtualKey = dlg.m_wVirtualKeyCode;
        profile->Modifier = int(dlg.m_wModifiers);
        SetProfileDirty(TRUE);
    }
    SetProfileHotkey(UINT(profile->VirtualKey), UINT(profile->Modifier));
}

void CCaptorView::OnSaveProfile()
{
    CDocument* doc = GetDocument();
    if (doc && (doc->IsModified() || doc->GetPathName().isEmpty()))
        PostMessage(WM_COMMAND, ID_FILE_SAVE);
}

void CCaptorView::OnSaveProfileAs()
{
    PostMessage(WM_COMMAND, ID_FILE_SAVE_AS);
}

void CCaptorView::OnAddProfileWizard()
{
    CCaptorDoc* doc = GetCaptorDoc();
    // The wizard's profile replaces the document's: unsaved changes are asked about first.
    if (!doc || !doc->SaveModified())
        return;
    CAddProfileWiz97 wizard(pages_ids::IDS_ADD_PROFILE_WIZARD);
    const INT_PTR result = wizard.DoModal();
    if (result != ID_WIZFINISH && result != ID_CAPTURE && result != ID_SAVE_PROFILE)
        return; // Cancel frees the wizard's profile with the wizard
    if (!wizard.WizardCapture)
        return;
    if (CDocTemplate* docTemplate = doc->GetDocTemplate())
        docTemplate->SetDefaultTitle(doc);
    if (!doc->OnNewDocument())
        return;
    doc->SetCapture(wizard.WizardCapture.release());
    // A profile a person built is kept or asked about like any other change.
    doc->SetModifiedFlag(TRUE);
    doc->UpdateAllViews(nullptr, 0);
    if (result == ID_SAVE_PROFILE)
        PostMessage(WM_COMMAND, ID_FILE_SAVE);
    else if (result == ID_CAPTURE)
        OnCapture();
}

LRESULT CCaptorView::OnProfileSelected(WPARAM wParam, LPARAM)
{
    const auto* path = reinterpret_cast<const QString*>(wParam);
    CDocument* doc = GetDocument();
    if (!path || !doc || *path == doc->GetPathName())
        return 1;
    CDocTemplate* docTemplate = doc->GetDocTemplate();
    if (docTemplate && docTemplate->OpenDocumentFile(*path)) {
        if (CDocument* opened = GetDocument()) {
            opened->SetModifiedFlag(FALSE);
            opened->UpdateAllViews(nullptr, HINT_ALL);
        }
    }
    return 1;
}

// Starting captures.

void CCaptorView::RunProfile(CCapture* profile)
{
    if (CaptureManager* manager = GetCaptureManager())
        manager->RunCapture(profile, ownerFrame());
}

void CCaptorView::OnCapture()
{
    // What the input page shows is what is captured.
    if (!CommitShownInputPage())
        return;
    RunProfile(GetProfile());
}

BOOL CCaptorView::CommitShownInputPage()
{
    CCapture* profile = GetProfile();
    if (auto* frame = dynamic_cast<CCaptorMainFrame*>(GetParentFrame()))
        if (COutlookBarCaptor* bar = frame->GetOutlookBar())
            if (profile && bar->GetShownProfile() == profile)
                return bar->CommitInputPage();
    return TRUE;
}

LRESULT CCaptorView::OnCaptureRequest(WPARAM, LPARAM)
{
    OnCapture();
    return 1;
}

void CCaptorView::OnRepeatLastCapture()
{
    OnHotKey(HOTKEY_REPEAT, 0);
}

LRESULT CCaptorView::OnHotKey(WPARAM wParam, LPARAM)
{
    CaptureManager* manager = GetCaptureManager();
    if (manager && manager->Busy && manager->Current)
        manager->Current->CancelRepeat = 1;
    const int id = int(wParam);
    CommonSettings* common = CommonSettings::Instance();
    auto oneClick = [&](int kind, int first, CCapture* profile) {
        const std::vector<int>& targets = common->OneClickTargets(kind);
        const size_t index = size_t(id - first);
        if (!profile || index >= targets.size())
            return;
        profile->Input = targets[index];
        RunProfile(profile);
    };
    if (id == HOTKEY_PROFILE || id == HOTKEY_CAPTURE) {
        OnCapture();
    } else if (id == HOTKEY_SHOW_HIDE) {
        // Not brought to the front; a frame hidden while minimised comes back restored.
        if (CFrameWnd* frame = ownerFrame())
            frame->ShowWindow(frame->IsWindowVisible() ? SW_HIDE : frame->IsIconic() ? SW_RESTORE : SW_SHOW);
    } else if (id == HOTKEY_REPEAT) {
        if (manager && manager->Current) {
            manager->RepeatLastCapture(nullptr);
        } else {
            OnCapture();
        }
    } else if (id >= hotkeys::kOneClickImageFirstId && id < hotkeys::kOneClickImageFirstId + 100) {
        oneClick(hotkeys::kOneClickImage, hotkeys::kOneClickImageFirstId, GetOneClickImageCapture());
    } else if (id >= hotkeys::kOneClickTextFirstId && id < hotkeys::kOneClickTextFirstId + 100) {
        oneClick(hotkeys::kOneClickText, hotkeys::kOneClickTextFirstId, GetOneClickTextCapture());
    } else if (id >= hotkeys::kOneClickVideoFirstId && id < hotkeys::kOneClickVideoFirstId + 100) {
        oneClick(hotkeys::kOneClickVideo, hotkeys::kOneClickVideoFirstId, GetOneClickVideoCapture());
    }
    return 1;
}

BOOL CCaptorView::OnOneClickImage(UINT nID)
{
    CImageCapture* profile = GetOneClickImageCapture();
    if (!profile)
        return TRUE;
    profile->Input = OneClickImageInput(nID);
    if (profile->Input == kMenuInput && !profile->StartOptions.Delay.EnableDelayedCapture) {
        if (s_bMenuHintPending) {
            s_bMenuHintPending = false;
            AskMessage(LoadStringText(IDS_MENU_CAPTURE_HINT), MB_OK | MB_ICONINFORMATION);
        }
        profile->StartOptions.Option = 1;
        profile->StartOptions.Enable = 1;
    }
    RunProfile(profile);
    return TRUE;
}

// Greyed where the desktop does not let a program take the input (on Wayland).
void CCaptorView::OnUpdateOneClickImage(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!MissingForImageInput(OneClickImageInput(pCmdUI->m_nID), GetOneClickImageCapture()));
}

void CCaptorView::OnUpdateOneClickText(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!MissingForTextInput(OneClickTextInput(pCmdUI->m_nID)));
}

BOOL CCaptorView::OnOneClickText(UINT nID)
{
    if (CTextCapture* profile = GetOneClickTextCapture()) {
        profile->Input = OneClickTextInput(nID);
        RunProfile(profile);
    }
    return TRUE;
}

BOOL CCaptorView::OnOneClickVideo(UINT nID)
{
    if (CVideoCapture* profile = GetOneClickVideoCapture()) {
        profile->Input = OneClickVideoInput(nID);
        RunProfile(profile);
    }
    return TRUE;
}

LRESULT CCaptorView::OnClickPrintScreen(WPARAM, LPARAM)
{
    if (CImageCapture* profile = GetOneClickImageCapture()) {
        profile->Input = kClipboardInput;
        RunProfile(profile);
    }
    return 0;
}

// The tray icon.

void CCaptorView::ShowTrayIcon(BOOL bShow)
{
    if (!bShow) {
        m_pTrayIcon.reset();
        return;
    }
    if (m_pTrayIcon)
        return;
    m_pTrayIcon = std::make_unique<TrayIcon>();
    if (!m_pTrayIcon->AddWithIconResource(uires::IDI_PROGRAM, GetSafeHwnd(), WM_TRAY_NOTIFY, IDS_TRAY_TIP))
        m_pTrayIcon.reset();
}

QMenu* CCaptorView::CreateTrayMenu(QWidget* parent)
{
    // The tray menu is the workspace's "Capture Context menu".
    CBCGPWorkspace* workspace = CBCGPWorkspace::GetInstance();
    CBCGPContextMenuManager* menus = workspace ? workspace->GetContextMenuManager() : nullptr;
    return menus ? menus->CreatePopupMenu(IDR_TRAY_MENU, ownerFrame(), parent) : nullptr;
}

QMenu* CCaptorView::CreateViewMenu(QWidget* parent)
{
    const std::optional<MenuResource> menu = uires::FindMenu(IDR_CAPTOR_VIEW_MENU);
    if (!menu || menu->items.isEmpty())
        return nullptr;
    return CBCGPFrameImpl::BuildMenu(menu->items.first().popup, ownerFrame(), parent);
}

BOOL CCaptorView::OnHighlight(UINT nID)
{
    using namespace highlight_ids;
    CreateHighlightWindow(nID == ID_HIGHLIGHT_WINDOW ? 1 : nID == ID_HIGHLIGHT_OBJECT ? 2 : 3);
    return TRUE;
}

void CCaptorView::OnHighlightColor()
{
    ChooseHighlightColor();
}

LRESULT CCaptorView::OnTrayNotify(WPARAM, LPARAM lParam)
{
    const UINT mouse = UINT(lParam);
    if (mouse == WM_LBUTTONDOWN || mouse == WM_LBUTTONUP) {
        OnToggleMainWindow();
        return 1;
    }
    if (mouse == WM_RBUTTONUP) {
        QMenu* menu = CreateTrayMenu(nullptr);
        if (menu) {
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(QCursor::pos());
        }
        return 1;
    }
    return 0;
}

void CCaptorView::OnToggleMainWindow()
{
    CFrameWnd* frame = ownerFrame();
    if (!frame)
        return;
    if (frame->IsWindowVisible() && !frame->IsIconic()) {
        frame->ShowWindow(SW_HIDE);
    } else {
        frame->ShowWindow(frame->IsIconic() ? SW_RESTORE : SW_SHOW);
        frame->SetForegroundWindow();
    }
}

void CCaptorView::OnExitFromTray()
{
    // The program's Exit, not only this window's close: the editors go too, each modified
    // document asked about once, and the process ends.
    if (CFrameWnd* frame = ownerFrame())
        frame->PostMessage(WM_COMMAND, ID_APP_EXIT);
}

// Program options and one-click options.

BOOL CCaptorView::OnOptions()
{
    if (s_bInOptions)
        return FALSE;
    s_bInOptions = true;
    CommonSettings* common = CommonSettings::Instance();
    CaptureManager* manager = GetCaptureManager();
    CBCGPPropertySheet sheet(GetTextBeforeNewline(LoadStringText(IDS_OPTIONS_TITLE)), ownerFrame());
    CPageSCHotKey hotkeys(CPageSCHotKey::IDD_COMMON);
    hotkeys.m_table = common->CommonHotkeys;
    hotkeys.m_bActive = common->ActiveCommonHotkeys;
    CPageSCSetup setup;
    setup.m_bPreviewForeground = common->PreviewForeground;
    setup.m_bUseTray = common->UseTray;
    setup.m_bUseZoomWindow = common->UseZoomWindow;
    setup.m_bAssertTextWnd = common->AssertTextWnd;
    setup.m_bPlayAudio = common->PlayAudio;
    setup.m_bRootStart = common->RootStart;
    setup.m_nDelay = manager ? manager->Delay : 300;
    CPageSkinSetting skin;
    CFileTypePage fileTypes;
    sheet.AddPage(&hotkeys);
    sheet.AddPage(&setup);
    sheet.AddPage(&skin);
    sheet.AddPage(&fileTypes);

    // The sheet has no Apply button, and is large enough for its widest page from the start
    // (the other pages are made only when first shown).
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.Create();
    if (QWidget* window = sheet.GetSafeHwnd()) {
        window->resize(window->sizeHint().expandedTo(QSize(520, 400)));
    }

    common->UnregisterAllHotkeys(GetSafeHwnd());
    if (common->MonitorPrintScreen)
        common->UnloadInputHook(GetSafeHwnd());
    const bool ok = sheet.DoModal() == IDOK;
    if (ok) {
        common->CommonHotkeys = hotkeys.m_table;
        common->ActiveCommonHotkeys = hotkeys.m_bActive;
        common->PreviewForeground = setup.m_bPreviewForeground;
        common->UseTray = setup.m_bUseTray;
        common->UseZoomWindow = setup.m_bUseZoomWindow;
        common->AssertTextWnd = setup.m_bAssertTextWnd;
        common->PlayAudio = setup.m_bPlayAudio;
        common->RootStart = setup.m_bRootStart;
        // The delay is kept only on OK: Cancel leaves the one already in use.
        if (manager)
            manager->Delay = int(setup.m_nDelay);
        common->Save();
    }
    if (common->MonitorPrintScreen)
        common->LoadInputHook(GetSafeHwnd());
    common->RegisterAllHotkeys(GetSafeHwnd());
    if (CCapture* profile = GetProfile())
        SetProfileHotkey(UINT(profile->VirtualKey), UINT(profile->Modifier));
    s_bInOptions = false;
    if (!WriteAutoStartEntry(common->RootStart != 0, QCoreApplication::applicationFilePath())) {
        AskMessage(LoadStringText(IDS_AUTOSTART_FAILED).arg(AutoStartEntryPath()), MB_OK | MB_ICONWARNING);
        common->RootStart = 0;
    }
    return ok;
}

BOOL CCaptorView::OnOneClickOptions(UINT nID)
{
    const int kind = nID == ID_ONECLICK_TEXT_OPTIONS ? hotkeys::kOneClickText
                     : nID == ID_ONECLICK_VIDEO_OPTIONS ? hotkeys::kOneClickVideo
                                                        : hotkeys::kOneClickImage;
    CCapture* oneClick = kind == hotkeys::kOneClickText    ? static_cast<CCapture*>(GetOneClickTextCapture())
                         : kind == hotkeys::kOneClickVideo ? static_cast<CCapture*>(GetOneClickVideoCapture())
                                                           : static_cast<CCapture*>(GetOneClickImageCapture());
    if (!oneClick)
        return TRUE;
    CommonSettings* common = CommonSettings::Instance();
    const UINT templates[] = {CPageSCToolBar::IDD_IMAGE, CPageSCToolBar::IDD_TEXT, CPageSCToolBar::IDD_VIDEO};
    CPageSCToolBar dlg(templates[kind - 1], ownerFrame());
    dlg.m_pProfile->CopyFrom(*oneClick);
    dlg.m_table = common->OneClickTable(kind);
    dlg.m_bActive = common->OneClickActive(kind);
    dlg.m_bMonitorPrintScreen = common->MonitorPrintScreen;
    const bool image = kind == hotkeys::kOneClickImage;
    if (common->OneClickActive(kind))
        common->UnregisterOneClickHotkeys(kind, GetSafeHwnd());
    if (image && common->MonitorPrintScreen)
        common->UnloadInputHook(GetSafeHwnd());
    if (dlg.DoModal() == IDOK) {
        common->OneClickTable(kind) = dlg.m_table;
        common->OneClickActive(kind) = dlg.m_bActive;
        oneClick->CopyFrom(*dlg.m_pProfile);
        if (image)
            common->MonitorPrintScreen = dlg.m_bMonitorPrintScreen;
        common->Save();
    }
    if (common->OneClickActive(kind))
        common->RegisterOneClickHotkeys(kind, GetSafeHwnd());
    if (image && common->MonitorPrintScreen)
        common->LoadInputHook(GetSafeHwnd());
    return TRUE;
}
