#include "pages/CAddProfileWiz97.h"

#include "capture/CCapture.h"
#include "capture/CImageCapture.h"
#include "capture/CTextCapture.h"
#include "capture/CVideoCapture.h"
#include "filters/CFilters.h"
#include "outputs/COutputs.h"
#include "pages/CPageInputCommon.h"
#include "pages/CPageSCTimer.h"
#include "pages/HotkeyField.h"
#include "pages/Ids.h"
#include "pages/ProfileSheets.h"
#include "platform/base/Ask.h"
#include "platform/framework/DialogKit.h"
#include "resources/StringTable.h"
#include "settings/VirtualKeyTable.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolButton>

using namespace pages_ids;

namespace {

constexpr QSize kModeIconSize(32, 32);
constexpr QSize kOptionIconSize(24, 24);

struct ModeRow
{
    int mode;
    UINT id;
    const char* caption;
    const char* icon;
    UINT tip;
};

const ModeRow kModes[] = {
    {CaptureMode::Image, IDC_IMAGE_MODE, "&Image", "image-x-generic", IDS_IMAGE_MODE_TIP},
    {CaptureMode::Text, IDC_TEXT_MODE, "&Text", "text-plain", IDS_TEXT_MODE_TIP},
    {CaptureMode::Video, IDC_VIDEO_MODE, "&Video", "video-x-generic", IDS_VIDEO_MODE_TIP},
};

CAddProfileWiz97* SheetOf(const CPropertyPage* page)
{
    return dynamic_cast<CAddProfileWiz97*>(page->GetSheet());
}

CCapture* WizardCaptureOf(const CPropertyPage* page)
{
    CAddProfileWiz97* sheet = SheetOf(page);
    return sheet ? sheet->WizardCapture.get() : nullptr;
}

bool StopIsSet(const CStopOptions& options)
{
    return options.Schedule.Enable || options.Repeat.EnableDelayedCapture;
}

} // namespace

std::unique_ptr<CCapture> NewProfileOfMode(int mode)
{
    switch (mode) {
    case CaptureMode::Text:
        return std::make_unique<CTextCapture>();
    case CaptureMode::Video:
        return std::make_unique<CVideoCapture>();
    default:
        return std::make_unique<CImageCapture>();
    }
}

std::unique_ptr<CCapture> ProfileInMode(const CCapture& current, int mode)
{
    std::unique_ptr<CCapture> fresh = NewProfileOfMode(mode);
    const int oldMode = current.Mode;
    *fresh = current;
    fresh->ChangeMode(mode, oldMode);
    return fresh;
}

std::optional<QString> AskComment(const QString& description, bool severalLines)
{
    PromptRequest request;
    request.kind = PromptRequest::Text;
    request.caption = LoadStringText(IDS_COMMENT_TITLE);
    request.text = LoadStringText(IDS_COMMENT_PROMPT);
    request.path = description;
    request.multiLine = severalLines;
    const PromptAnswer answer = Ask(request);
    if (answer.result != IDOK)
        return std::nullopt;
    return DescriptionText(answer.text);
}

// --- the pages' base ----------------------------------------------------------------------------

CAddCapturePage::CAddCapturePage(UINT nIDTemplate, UINT nIDHeaderTitle, UINT nIDHeaderSubTitle)
    : CPageSkin(nIDTemplate, IDS_ADD_PROFILE_WIZARD, nIDHeaderTitle, nIDHeaderSubTitle)
{
}

CAddProfileWiz97* CAddCapturePage::Wizard() const
{
    return SheetOf(this);
}

CCapture* CAddCapturePage::Profile() const
{
    return WizardCaptureOf(this);
}

// --- step 1: the mode ---------------------------------------------------------------------------

AddCapturePage1::AddCapturePage1()
    : CAddCapturePage(IDD_WIZARD_MODE, IDS_WIZARD_MODE_TITLE, IDS_WIZARD_MODE_SUBTITLE)
{
}

BOOL AddCapturePage1::OnInitDialog()
{
    kit::Table rows;
    for (const ModeRow& m : kModes)
        rows.push_back(kit::Radio(int(m.id), m.caption)
                           .Tip(LoadStringText(m.tip))
                           .Action([this, mode = m.mode] { SetMode(mode); })
                           .Setup([icon = m.icon](QRadioButton* radio) {
                               radio->setIcon(QIcon::fromTheme(icon));
                               radio->setIconSize(kModeIconSize);
                           }));
    rows.push_back(kit::Stretch());
    kit::Build(this, std::move(rows));
    GetSafeHwnd()->setMinimumSize(520, 300);
    const BOOL result = CAddCapturePage::OnInitDialog();
    // The wizard always starts with an image profile.
    OnImageMode();
    return result;
}

void AddCapturePage1::SetMode(int mode)
{
    CAddProfileWiz97* sheet = Wizard();
    if (!sheet)
        return;
    std::unique_ptr<CCapture>& profile = sheet->WizardCapture;
    try {
        if (!profile)
            profile = NewProfileOfMode(mode);
        else if (profile->Mode != mode)
            profile = ProfileInMode(*profile, mode);
    } catch (const std::bad_alloc&) {
        // The profile stays as it was; the buttons still show the choice.
    }
    for (const ModeRow& m : kModes)
        if (auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(int(m.id))))
            radio->setChecked(m.mode == mode);
}

// --- steps 2 to 4: input, effects, outputs ------------------------------------------------------

AddCapturePageProfile::AddCapturePageProfile(UINT nIDTemplate, UINT nIDHeaderTitle,
                                             UINT nIDHeaderSubTitle)
    : CPageBatchListButton(nIDTemplate, IDS_ADD_PROFILE_WIZARD, nIDHeaderTitle, nIDHeaderSubTitle)
{
}

CCapture* AddCapturePageProfile::Profile() const
{
    return WizardCaptureOf(this);
}

BOOL AddCapturePageProfile::OnSetActive()
{
    // A mode changed on step 1 meanwhile replaced the profile: the button names the new one's.
    RefreshCaption();
    // Back and Next as the sheet sets them; Space opens the editor.
    const BOOL result = CPageSkin::OnSetActive();
    if (QWidget* button = GetDlgItem(IDC_BATCH_EDIT_LIST))
        button->setFocus();
    return result;
}

QString AddCapturePageProfile::Explanation() const
{
    return ListExplanation(GetTemplateId(), QStringLiteral("each capture"));
}

bool AddCapturePageProfile::EditList()
{
    CCapture* profile = Profile();
    if (!profile)
        return false;
    switch (GetTemplateId()) {
    case IDD_WIZARD_INPUT:
        return EditCaptureInputs(profile) != 0;
    case IDD_WIZARD_EFFECTS:
        return EditCaptureFilters(profile->GetFilters()) != 0;
    default:
        return EditCaptureOutputs(profile->GetOutputs()) != 0;
    }
}

QString AddCapturePageProfile::ListCaption() const
{
    CCapture* profile = Profile();
    if (!profile)
        return {};
    QString names, descriptions;
    switch (GetTemplateId()) {
    case IDD_WIZARD_INPUT:
        profile->GetDescription(names, descriptions);
        return FillString(IDS_INPUT_DESCRIPTION, {names});
    case IDD_WIZARD_EFFECTS:
        if (CFilters* filters = profile->GetFilters())
            filters->GetDescriptions(names, descriptions);
        return FillString(IDS_EFFECT_DESCRIPTION, {names});
    default:
        if (COutputs* outputs = profile->GetOutputs())
            outputs->GetSummary(names, descriptions);
        return FillString(IDS_OUTPUT_DESCRIPTION, {names});
    }
}

// --- step 5: options ----------------------------------------------------------------------------

AddCapturePage4::AddCapturePage4()
    : CAddCapturePage(IDD_WIZARD_OPTIONS, IDS_WIZARD_OPTIONS_TITLE, IDS_WIZARD_OPTIONS_SUBTITLE)
{
}

int AddCapturePage4::Mode() const
{
    CCapture* profile = Profile();
    return profile ? profile->Mode : 0;
}

BOOL AddCapturePage4::OnInitDialog()
{
    using Rule = std::function<bool()>;
    const Rule notVideo = [this] { return Mode() != CaptureMode::Video; };
    const Rule image = [this] { return Mode() == CaptureMode::Image; };
    const Rule notText = [this] { return Mode() != CaptureMode::Text; };
    struct Option
    {
        UINT id;
        const char* caption;
        const char* icon;
        UINT tip;
        void (AddCapturePage4::*run)();
        Rule shown;
        bool checkable;
    };
    // The comment's tooltip is its text once there is one; the cursor button has none.
    const Option options[] = {
        {IDC_PREVIEW, "&Preview Window", "document-preview", IDS_PREVIEW_TIP, &AddCapturePage4::OnPreview, {}, true},
        {IDC_START_OPTIONS, "&Start Options", "chronometer-start", IDS_START_TIP, &AddCapturePage4::OnStartOptions, notVideo, true},
        {IDC_STOP_OPTIONS, "S&top Options", "chronometer-pause", IDS_STOP_TIP, &AddCapturePage4::OnStopOptions, notVideo, true},
        {IDC_CURSOR, "&Cursor", "input-mouse", 0, &AddCapturePage4::OnConfigure, notText, true},
        {IDC_COMMENT, "Co&mment", "document-edit", IDS_COMMENT_TITLE, &AddCapturePage4::OnComment, {}, true},
        {IDC_MULTIPLE_AREAS, "M&ultiple Areas", "view-split-left-right", IDS_MULTIPLE_AREAS_TIP, &AddCapturePage4::OnMultipleAreas, image, true},
        {IDC_BACKGROUND, "&Background", "color-fill", IDS_BACKGROUND_TIP, &AddCapturePage4::OnBackgroundOptions, {}, false},
    };
    kit::Table rows;
    int n = 0;
    for (const Option& o : options) {
        // Push-like, ticked ones drawn pressed, as on the capture window's form.
        kit::Control row = kit::Custom<QToolButton>(int(o.id), kit::PlainCaption(o.caption))
                               .At(n / 2, n % 2)
                               .Action([this, run = o.run] { (this->*run)(); })
                               .Setup([o](QToolButton* button) {
                                   button->setText(o.caption);
                                   button->setIcon(QIcon::fromTheme(o.icon));
                                   button->setIconSize(kOptionIconSize);
                                   button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
                                   button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
                                   button->setCheckable(o.checkable);
                               });
        if (o.tip)
            row.Tip(LoadStringText(o.tip));
        if (o.shown)
            row.ShowWhen(o.shown).EnableWhen(o.shown);
        rows.push_back(std::move(row));
        ++n;
    }
    // An image profile's background, a video profile's capture options; a text profile has none.
    rows.back().EnableWhen(notText);
    rows.push_back(kit::Stretch().At(n / 2 + 1, 0));
    kit::Build(this, std::move(rows));
    GetSafeHwnd()->setMinimumSize(520, 300);
    GetSafeHwnd()->setStyleSheet(kTickedOptionStyle);
    return CAddCapturePage::OnInitDialog();
}

BOOL AddCapturePage4::OnSetActive()
{
    const BOOL result = CAddCapturePage::OnSetActive();
    kit::ApplyRules(this);
    ShowProfile();
    return result;
}

bool AddCapturePage4::Ticked(UINT id) const
{
    auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(int(id)));
    return button && button->isChecked();
}

void AddCapturePage4::Tick(UINT id, bool ticked)
{
    if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(int(id))))
        button->setChecked(ticked);
}

void AddCapturePage4::ShowProfile()
{
    CCapture* profile = Profile();
    if (!profile)
        return;
    Tick(IDC_PREVIEW, profile->bEnablePreviewWindow != 0);
    Tick(IDC_START_OPTIONS, profile->StartOptions.Enable != 0);
    Tick(IDC_STOP_OPTIONS, StopIsSet(profile->StopOptions));
    Tick(IDC_CURSOR, profile->CursorOptions.CursorMethod != 0);
    Tick(IDC_MULTIPLE_AREAS, profile->CaptureMultipleAreas != 0);
    Tick(IDC_COMMENT, !profile->Description.isEmpty());
    if (QWidget* comment = GetDlgItem(int(IDC_COMMENT)))
        comment->setToolTip(profile->Description.isEmpty() ? LoadStringText(IDS_COMMENT_TITLE)
                                                           : profile->Description);
}

void AddCapturePage4::OnPreview()
{
    if (CCapture* profile = Profile())
        profile->bEnablePreviewWindow = Ticked(IDC_PREVIEW) ? 1 : 0;
}

void AddCapturePage4::OnMultipleAreas()
{
    if (CCapture* profile = Profile())
        profile->CaptureMultipleAreas = short(Ticked(IDC_MULTIPLE_AREAS) ? 1 : 0);
}

void AddCapturePage4::OnStartOptions()
{
    CCapture* profile = Profile();
    if (profile && EditStartOptions(profile->StartOptions, this))
        Tick(IDC_START_OPTIONS, profile->StartOptions.Enable != 0);
}

void AddCapturePage4::OnStopOptions()
{
    CCapture* profile = Profile();
    if (profile && EditStopOptions(profile->StopOptions, profile->Mode, this))
        Tick(IDC_STOP_OPTIONS, StopIsSet(profile->StopOptions));
}

void AddCapturePage4::OnConfigure()
{
    CCapture* profile = Profile();
    if (!profile)
        return;
    profile->Configure();
    // Cancelled or not, the button shows what the profile holds.
    Tick(IDC_CURSOR, profile->CursorOptions.CursorMethod != 0);
}

void AddCapturePage4::OnComment()
{
    CCapture* profile = Profile();
    if (!profile)
        return;
    if (const std::optional<QString> text = AskComment(profile->Description, true);
        text && !text->isEmpty())
        profile->Description = *text;
    ShowProfile();
}

void AddCapturePage4::OnBackgroundOptions()
{
    CCapture* profile = Profile();
    if (auto* video = dynamic_cast<CVideoCapture*>(profile))
        video->EditCaptureOptions(this);
    else if (auto* image = dynamic_cast<CImageCapture*>(profile); image && image->Mode == CaptureMode::Image)
        EditBackgroundOptions(*image, this);
}

// --- step 6: the hotkey -------------------------------------------------------------------------

AddCapturePage6::AddCapturePage6()
    : CAddCapturePage(IDD_WIZARD_HOTKEY, IDS_WIZARD_HOTKEY_TITLE, IDS_WIZARD_HOTKEY_SUBTITLE)
{
}

BOOL AddCapturePage6::OnInitDialog()
{
    kit::Build(this, {
        kit::Label("&Hotkey :"),
        kit::Custom<HotkeyField>(IDC_WIZARD_HOTKEY).Beside(),
        kit::Stretch(),
    });
    GetSafeHwnd()->setMinimumSize(520, 300);
    return CAddCapturePage::OnInitDialog();
}

BOOL AddCapturePage6::OnSetActive()
{
    const BOOL result = CAddCapturePage::OnSetActive();
    CCapture* profile = Profile();
    if (auto* field = dynamic_cast<HotkeyField*>(GetDlgItem(IDC_WIZARD_HOTKEY)); field && profile) {
        field->SetEntry({UINT(profile->Modifier), UINT(profile->VirtualKey)});
        field->setFocus(); // the next key typed is the hotkey
    }
    return result;
}

BOOL AddCapturePage6::OnKillActive()
{
    CCapture* profile = Profile();
    if (auto* field = dynamic_cast<HotkeyField*>(GetDlgItem(IDC_WIZARD_HOTKEY)); field && profile) {
        const HotkeyEntry entry = field->GetEntry();
        profile->Modifier = int(entry.modifiers);
        profile->VirtualKey = int(entry.virtualKey);
    }
    return CAddCapturePage::OnKillActive();
}

// --- step 7: finish -----------------------------------------------------------------------------

AddCapturePage7::AddCapturePage7()
    : CPageSkin(IDD_WIZARD_FINISH, IDS_ADD_PROFILE_WIZARD, IDS_WIZARD_FINISH_TITLE,
                IDS_WIZARD_FINISH_SUBTITLE)
{
}

BOOL AddCapturePage7::OnInitDialog()
{
    auto iconed = [](const char* icon) {
        return [icon](QPushButton* button) {
            button->setIcon(QIcon::fromTheme(icon));
            button->setIconSize(kOptionIconSize);
        };
    };
    kit::Build(this, {
        kit::Label(IDC_WIZARD_SUMMARY, QString()).Name("Summary").Setup([](QLabel* label) {
            label->setWordWrap(true);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        }),
        kit::Button(int(ID_CAPTURE), "&Capture").Action([this] { OnCapture(); }).Setup(iconed("camera-photo")),
        kit::Button(int(ID_SAVE_PROFILE), "&Save Profile").Beside().Action([this] { OnSaveProfile(); })
            .Setup(iconed("document-save")),
        kit::Stretch().Beside(),
        kit::Stretch(),
    });
    GetSafeHwnd()->setMinimumSize(520, 300);
    return CPageSkin::OnInitDialog();
}

BOOL AddCapturePage7::OnSetActive()
{
    if (auto* summary = qobject_cast<QLabel*>(GetDlgItem(IDC_WIZARD_SUMMARY)))
        summary->setText(GetSummary());
    return CPageSkin::OnSetActive();
}

QString AddCapturePage7::GetSummary() const
{
    CCapture* profile = WizardCaptureOf(this);
    if (!profile)
        return {};
    // The names of a list, one to a line in the lists' own descriptions.
    auto listed = [](const QString& names) {
        QStringList parts;
        for (const QString& part : names.split(QRegularExpression("[\\r\\n]+"), Qt::SkipEmptyParts))
            if (!part.trimmed().isEmpty())
                parts << part.trimmed();
        return parts.isEmpty() ? QStringLiteral("none") : parts.join(QStringLiteral(", "));
    };
    QString mode = QStringLiteral("Image");
    for (const ModeRow& m : kModes)
        if (m.mode == profile->Mode)
            mode = kit::PlainCaption(QString::fromLatin1(m.caption));
    QString input, unused, effects, outputs;
    profile->GetDescription(input, unused);
    if (CFilters* filters = profile->GetFilters())
        filters->GetDescriptions(effects, unused);
    if (COutputs* list = profile->GetOutputs())
        list->GetSummary(outputs, unused);
    const QString key = GetHotKeyText(UINT(profile->VirtualKey), UINT(profile->Modifier));
    QStringList lines = {
        QStringLiteral("The new profile:"),
        QString(),
        QStringLiteral("Name: Untitled (Save Profile asks for a file name)"),
        QStringLiteral("Mode: %1").arg(mode),
        QStringLiteral("Input: %1").arg(listed(input)),
        QStringLiteral("Effects: %1").arg(listed(effects)),
        QStringLiteral("Outputs: %1").arg(listed(outputs)),
        QStringLiteral("Hotkey: %1").arg(key.isEmpty() ? QStringLiteral("none") : key),
    };
    if (!profile->Description.isEmpty())
        lines << QStringLiteral("Comment: %1")
                     .arg(QString(profile->Description).replace(QStringLiteral("\r\n"), " "));
    return lines.join('\n');
}

void AddCapturePage7::OnCapture()
{
    if (CPropertySheet* sheet = GetSheet())
        sheet->EndDialog(int(ID_CAPTURE));
}

void AddCapturePage7::OnSaveProfile()
{
    if (CPropertySheet* sheet = GetSheet())
        sheet->EndDialog(int(ID_SAVE_PROFILE));
}

// --- the wizard ---------------------------------------------------------------------------------

CAddProfileWiz97::CAddProfileWiz97(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CBCGPPropertySheet(nIDCaption, pParentWnd, iSelectPage),
      InputPage(IDD_WIZARD_INPUT, IDS_WIZARD_INPUT_TITLE, IDS_WIZARD_INPUT_SUBTITLE),
      EffectPage(IDD_WIZARD_EFFECTS, IDS_WIZARD_EFFECTS_TITLE, IDS_WIZARD_EFFECTS_SUBTITLE),
      OutputPage(IDD_WIZARD_OUTPUTS, IDS_WIZARD_OUTPUTS_TITLE, IDS_WIZARD_OUTPUTS_SUBTITLE)
{
    PrepareWizard(*this);
    AddPage(&ModePage);
    AddPage(&InputPage);
    AddPage(&EffectPage);
    AddPage(&OutputPage);
    AddPage(&OptionsPage);
    AddPage(&HotkeyPage);
    AddPage(&FinishPage);
}

CAddProfileWiz97::~CAddProfileWiz97() = default;
