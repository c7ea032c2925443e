/*
 * Builds the one-click options dialog for one of three capture kinds, chosen by the template id,
 * around a profile that the dialog owns. The toggle buttons, the option dialogs they open and the
 * embedded profile bar work on that one profile object, while the hotkey fields work on m_table.
 * OnInitDialog builds the controls, keeps them by id in m_items and only then makes the bar; the
 * look-ups of the dialog's own controls go through that map. Refresh carries values from the
 * profile to the buttons, and DoDataExchange and the click handlers carry them back. Embedded
 * pages can reach the profile through the three messages in the map.
 */
#include "captor/CPageSCToolBar.h"

#include "captor/COutlookBarCaptor.h"
#include "pages/HotkeyField.h"
#include "captor/Ids.h"
#include "capture/CImageCapture.h"
#include "capture/CTextCapture.h"
#include "capture/CVideoCapture.h"
#include "pages/CPageInputCommon.h"
#include "pages/CPageSCTimer.h"
#include "platform/base/Ask.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/DialogKit.h"
#include "resources/StringTable.h"

#include <QCheckBox>
#include <QDockWidget>
#include <QToolButton>
#include <QLayout>

using namespace captor_ids;

namespace {

struct ToggleDef
{
    int id;
    const char* icon;
    const char* name;
    unsigned kinds; // bit 1 image, 2 text, 4 video
    bool checkable;
};

// The order here is the order of the buttons in the row. An entry for a kind that does not have it
// is skipped, so its id has no control in that dialog and item() gives null for it.
const ToggleDef kToggles[] = {
    {int(IDC_PREVIEW), "document-preview", "Preview Window", 7, true},
    {int(IDC_START_OPTIONS), "chronometer-start", "Start Options", 7, true},
    {int(IDC_STOP_OPTIONS), "chronometer-pause", "Stop Options", 7, true},
    {int(IDC_CURSOR), "input-mouse", "Include Cursor", 1 | 4, true},
    {int(IDC_MULTIPLE_AREAS), "view-split-left-right", "Multiple Area Captures", 1 | 2, true},
    {int(IDC_COMMENT), "document-edit", "Comment", 7, true},
    {int(IDC_BACKGROUND), "color-fill", "Background", 1 | 4, false},
};

// A label's position is the index of its hotkey field, because OnInitDialog gives the field beside
// label i the id IDC_FIRST_HOTKEY + i. Moving a label without moving the table's entries would
// show a key beside the wrong input.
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

// Makes a new object on each call, owned by the caller. A kind other than 2 and 3 gives an image
// profile, which matches the fallback in GetKind.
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
    // The template id is already set by the base class here, so GetKind can be used. The profile
    // has to exist from construction on: the owner copies its values into it before the dialog
    // runs, and Refresh and DoDataExchange use it without a test for null.
    m_pProfile = NewOneClickProfile(GetKind());
}

CPageSCToolBar::~CPageSCToolBar()
{
    // The bar goes first, while the profile it was given and the dialog's other members still
    // exist.
    m_pBar.reset();
}

int CPageSCToolBar::GetKind() const
{
    // A template id that is neither the text nor the video one counts as image.
    return m_nIDTemplate == IDD_TEXT ? 2 : m_nIDTemplate == IDD_VIDEO ? 3 : 1;
}

BOOL CPageSCToolBar::OnInitDialog()
{
    const int kind = GetKind();
    GetSafeHwnd()->setWindowTitle(CaptionOf(kind));
    const QStringList labels = LabelsOf(kind);
    kit::Table rows = {
        // The profile bar on the left.
        kit::Panel(IDC_BAR_PLACE).At(0, 0, 5, 1).Setup([](QWidget* place) { place->setMinimumSize(280, 420); }),
        kit::End(),
        kit::Group("Hotkeys").At(0, 1),
            kit::Check(IDC_ACTIVE, "Activate 1-Click Hotkey").Action([this] { OnActivate(); }),
    };
    for (int i = 0; i < labels.size(); ++i) {
        rows.push_back(kit::Label(labels[i]));
        rows.push_back(kit::Custom<HotkeyField>(IDC_FIRST_HOTKEY + i).Beside());
    }
    rows.insert(rows.end(), {kit::End(), kit::Group("Other options").At(1, 1)});
    bool first = true;
    for (const ToggleDef& def : kToggles) {
        // Kind 3 tests 1u << 2, which is 4: Include Cursor (1 | 4) is kept and Multiple Area
        // Captures (1 | 2) is left out.
        if (!(def.kinds & (1u << (kind - 1))))
            continue;
        kit::Control button = kit::Custom<QToolButton>(def.id, def.name).Tip(def.name)
            .Setup([def](QToolButton* b) {
                b->setIcon(QIcon::fromTheme(def.icon));
                b->setIconSize(QSize(24, 24));
                b->setCheckable(def.checkable);
            });
        // The first button that is kept starts the row and the later ones go beside it. A flag is
        // used rather than the table position, since leading entries could be skipped for a kind.
        if (!first)
            button.Beside();
        first = false;
        rows.push_back(button);
    }
    rows.insert(rows.end(), {kit::Stretch().Beside(), kit::End()});
    if (kind == 1)
        rows.push_back(kit::Check(IDC_MONITOR_PRINT_SCREEN,
                                  "Monitor PrintScreen, When PrintScreen is Pressed, 1-Click Clipboard will be Activated.")
                           .Name("Monitor PrintScreen").At(2, 1));
    rows.insert(rows.end(), {
        kit::Stretch().At(3, 1),
        kit::Panel().At(4, 1),
            kit::Button(IDC_RESET, "&Reset").Action([this] { OnReset(); }),
            kit::Buttons(kit::Ok | kit::Cancel).Beside(),
        kit::End(),
    });
    // The rows are moved away here, so the loop below reads them back through the table kept for
    // the dialog.
    kit::Build(this, std::move(rows));
    // The embedded pages made below use some of the same ids: the dialog's own controls are kept now.
    for (const kit::Control& row : *kit::TableOf(this))
        if (row.id)
            m_items.insert(row.id, GetDlgItem(row.id));
    // The row of standard buttons is given flags and no id, so these two are added by hand.
    m_items.insert(IDOK, GetDlgItem(IDOK));
    m_items.insert(IDCANCEL, GetDlgItem(IDCANCEL));

    // An id without a button in this kind gives null and is passed over, so the calls below need
    // no test of the kind. The button is also the connection's context, which ends the connection
    // with it.
    auto connectClick = [&](int id, void (CPageSCToolBar::*fn)()) {
        if (auto* b = dynamic_cast<QToolButton*>(item(id)))
            QObject::connect(b, &QToolButton::clicked, b, [this, fn] { (this->*fn)(); });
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

    QLayout* placeLayout = item(IDC_BAR_PLACE)->layout(); // the panel's own, without margins
    m_pBar = std::make_unique<COutlookBarCaptor>();
    m_pBar->SetMode2003(TRUE);
    if (m_pBar->Create(int(PAGES_ALL), "Shortcuts", this, QRect(0, 0, 280, 420), ID_ONECLICK_BAR,
                       WS_CHILD | WS_VISIBLE)) {
        if (QDockWidget* dock = m_pBar->GetDockWidget()) {
            // Without these features the user can't close, float or drag the bar out of its panel.
            dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
            placeLayout->addWidget(dock);
        }
    }

    // The base class step comes after m_items is filled, because exchangeCheck finds its boxes
    // only through that map.
    CBCGPDialog::OnInitDialog();
    fields().Fill(m_table);
    fields().Enable(m_bActive != 0);
    if (m_pBar)
        m_pBar->ShowProfilePages(m_pProfile.get(), int(PAGES_ALL));
    Refresh();
    return TRUE;
}

// Gives null both for an id that was never kept and for a control destroyed since, as the map
// holds QPointers.
QWidget* CPageSCToolBar::item(int id) const
{
    return m_items.value(id);
}

// Moves a value in the direction pDX asks for. When the box does not exist, the value is left
// alone both ways.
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

// Null when no hotkey field was made for the index, for example 4 in a video dialog, which has
// fields 0 to 3.
HotkeyField* CPageSCToolBar::GetField(int index) const
{
    return dynamic_cast<HotkeyField*>(item(IDC_FIRST_HOTKEY + index));
}

// The list holds no fields, only a way to look them up by index in this dialog, so it must not
// outlive the dialog.
HotkeyFieldList CPageSCToolBar::fields() const
{
    return {[this](int index) { return GetField(index); }};
}

void CPageSCToolBar::check(int id, bool on)
{
    if (auto* b = dynamic_cast<QAbstractButton*>(item(id)))
        b->setChecked(on);
}

// A missing button reads as not checked, so callers that write the result into the profile must
// first make sure that the kind has the button.
bool CPageSCToolBar::isChecked(int id) const
{
    auto* b = dynamic_cast<QAbstractButton*>(item(id));
    return b && b->isChecked();
}

// Setting the buttons from code emits toggled but not clicked, so the handlers connected in
// OnInitDialog do not run from here and nothing is written back to the profile.
void CPageSCToolBar::Refresh()
{
    CCapture& p = *m_pProfile;
    check(int(IDC_PREVIEW), p.bEnablePreviewWindow != 0);
    check(int(IDC_START_OPTIONS), p.StartOptions.Delay.EnableDelayedCapture != 0);
    // One button stands for two settings: it is down when the schedule, the repeat or both are on.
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
    // When loading, only the check boxes are set here; the buttons get their state from Refresh.
    if (!pDX->m_bSaveAndValidate)
        return;
    CCapture& p = *m_pProfile;
    const int kind = GetKind();
    p.bEnablePreviewWindow = isChecked(int(IDC_PREVIEW)) ? 1 : 0;
    // A video dialog has no such button, and isChecked would give false and clear the profile's
    // value without this test. The same holds for the cursor button of a text dialog below.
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
    // The keys are read while the fields are still there, before the base class ends the dialog.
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
    // This destroys the old profile, so pointers to it, such as one fetched through
    // WM_GET_PROFILE, end here. The bar is given the new one below.
    m_pProfile = NewOneClickProfile(GetKind());
    CommonSettings::SetDefaultOneClickHotkeys(GetKind(), m_table);
    fields().Fill(m_table);
    // Reset does not set the two flags itself; this shows their stored values in the boxes again.
    UpdateData(FALSE);
    if (m_pBar)
        m_pBar->ShowProfilePages(m_pProfile.get(), int(PAGES_ALL));
    Refresh();
}

// Written at once and not left for OK: Refresh, run after the other option dialogs, sets this
// button from the profile and would undo a click that had not been stored.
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
    // The click has already flipped the checkable button, whatever happened in the dialog, so its
    // state has to be set again from the options.
    Refresh();
}

void CPageSCToolBar::OnStopOptions()
{
    EditStopOptions(m_pProfile->StopOptions, m_pProfile->Mode, this);
    Refresh();
}

void CPageSCToolBar::OnBackground()
{
    // For a text or video profile the cast gives null and nothing opens.
    if (auto* image = dynamic_cast<CImageCapture*>(m_pProfile.get()))
        EditBackgroundOptions(*image, this);
}

void CPageSCToolBar::OnCursor()
{
    // A cancelled cursor dialog leaves the profile as it was, and the button shows it again.
    m_pProfile->Configure();
    Refresh();
}

// wParam is the address of the sender's pointer variable, and the answer is written there; the
// return value is 0 either way. The outputs still belong to the profile. The two handlers below
// work in the same way.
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
