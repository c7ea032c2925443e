/*
 * Edits a screen note in a modeless window and shows the changes on its pad. The way in is
 * LoadNote, from note to members, then the data exchange, from members to controls. The way back
 * is Changed, ApplyChanges, BeforeApply, UpdateData, StoreNote and a queued Refresh of the note.
 * m_bFilling is raised while code fills the controls, so that their signals are not taken for the
 * user's edits. The image and text windows add their own rows, values and number ranges to the
 * common base.
 */
#include "notes/NoteDialogs.h"

#include "notes/Ids.h"
#include "notes/ScreenNoteList.h"
#include "notes/CWndScreenPad.h"
#include "controls/CImageFileDlg.h"
#include "controls/ReflectControls.h"
#include "drawing/CImageBoxObj.h"
#include "drawing/CTextObj.h"
#include "drawing/DrawStyles.h"
#include "platform/registry/AppProfile.h"
#include "platform/framework/DataExchange.h"
#include "platform/gdiplus/GdiplusFont.h"
#include "platform/framework/ScreenPlacement.h"
#include "platform/pack/CBCGPFontComboBox.h"
#include "platform/pack/CButtonBrush.h"
#include "resources/StringTable.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <QWidget>

using namespace notes_ids;

namespace {

// Both kinds of window use this one section, so they share one remembered place.
constexpr char kPlaceSection[] = "NoteDlg";
constexpr const char* kFontSizes[] = {" 8",  " 9",  " 10", " 11", " 12",  " 14",  " 16",
                                      " 18", " 20", " 22", " 24", " 26",  " 28",  " 36",
                                      " 48", " 72", " 90", " 120", " 150", " 180", " 200"};
// Font style bits: bold, italic, underline.
constexpr int kBold = 1;
constexpr int kItalic = 2;
constexpr int kUnderline = 4;
// A string format flag, not a font style bit: it shares the value 2 with kItalic but goes to
// SetFormatFlags.
constexpr int kVerticalText = 2;
constexpr int kEditWidth = 56;

bool Ticked(const CWnd* wnd, int id)
{
    auto* button = qobject_cast<QAbstractButton*>(wnd->GetDlgItem(id));
    return button && button->isChecked();
}

void Tick(const CWnd* wnd, int id, bool on)
{
    if (auto* button = qobject_cast<QAbstractButton*>(wnd->GetDlgItem(id)))
        button->setChecked(on);
}

} // namespace

// CDlgNoteBase

CDlgNoteBase::CDlgNoteBase(UINT nIDTemplate, ScreenNoteItem* note)
    : CDlgSkin(nIDTemplate, nullptr), m_pNote(note)
{
}

// Destroying the window here saves its place too. If it was destroyed before, GetSafeHwnd gives
// null and nothing is written a second time.
CDlgNoteBase::~CDlgNoteBase()
{
    CDlgNoteBase::DestroyWindow();
}

std::unique_ptr<CDlgNoteBase> CDlgNoteBase::Make(ScreenNoteItem* note)
{
    if (note->IsImageNote)
        return std::make_unique<CDlgImageNote>(note);
    return std::make_unique<CDlgTextNote>(note);
}

BOOL CDlgNoteBase::CreateAtStoredPlace()
{
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                          : QRect(0, 0, 0, 0);
    // With nothing stored, the middle of the primary screen is used for the window's top left
    // corner: (960, 540) on a screen of 1920 by 1080.
    const QPoint stored = ReadStoredPlace(kPlaceSection, QPoint(screen.width() / 2, screen.height() / 2));
    if (!Create(m_nIDTemplate, nullptr))
        return FALSE;
    QWidget* w = GetSafeHwnd();
    // The pads stay above other windows: the window that edits one stands in that band too, so
    // that no pad hides its controls.
    w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // The size must be settled before the placement, which works from the size of the whole frame.
    // Changing a window flag hides a widget in Qt, so show has to come after it.
    w->adjustSize();
    w->move(PlaceOnNearestScreen(stored, w->frameGeometry().size()));
    w->show();
    return TRUE;
}

BOOL CDlgNoteBase::DestroyWindow()
{
    if (QWidget* w = GetSafeHwnd()) {
        // Read while the widget still exists; pos counts the frame, as move does when the place is
        // restored.
        WriteStoredPlace(kPlaceSection, w->pos());
    }
    return CDlgSkin::DestroyWindow();
}

// OnInitDialog connects the edits of these groups and SwitchNote sets their sliders. A window with
// more groups adds them in its own Groups, or they get neither.
std::vector<EditSpinSlider*> CDlgNoteBase::Groups()
{
    return {&m_shadowX, &m_shadowY, &m_shadowBlur, &m_rotation, &m_opacity};
}

std::vector<EditSpinSlider*> CDlgImageNote::Groups()
{
    std::vector<EditSpinSlider*> groups = CDlgNoteBase::Groups();
    groups.push_back(&m_zoom);
    return groups;
}

std::vector<EditSpinSlider*> CDlgTextNote::Groups()
{
    std::vector<EditSpinSlider*> groups = CDlgNoteBase::Groups();
    groups.push_back(&m_width);
    groups.push_back(&m_height);
    return groups;
}

// Null when there is no note, no drawing object or no shadow on it; LoadNote and StoreNote then
// leave the shadow values alone.
ObjShadow* CDlgNoteBase::Shadow() const
{
    return m_pNote && m_pNote->NoteObj ? m_pNote->NoteObj->GetShadow() : nullptr;
}

// The common ranges are the same for a widened window, so the argument counts only in the derived
// versions.
void CDlgNoteBase::BindGroups(bool)
{
    m_shadowX.SetControlIds(IDC_NOTE_OFFSET_X_EDIT, IDC_NOTE_OFFSET_X_SPIN, IDC_NOTE_OFFSET_X_SLIDER);
    m_shadowX.Bind(&m_nShadowX, -100, 100);
    m_shadowY.SetControlIds(IDC_NOTE_OFFSET_Y_EDIT, IDC_NOTE_OFFSET_Y_SPIN, IDC_NOTE_OFFSET_Y_SLIDER);
    m_shadowY.Bind(&m_nShadowY, -100, 100);
    m_shadowBlur.SetControlIds(IDC_NOTE_BLUR_EDIT, IDC_NOTE_BLUR_SPIN, IDC_NOTE_BLUR_SLIDER);
    m_shadowBlur.Bind(&m_nShadowBlur, 0, 10);
    m_rotation.SetControlIds(IDC_NOTE_ROTATION_EDIT, IDC_NOTE_ROTATION_SPIN, IDC_NOTE_ROTATION_SLIDER);
    m_rotation.Bind(&m_nRotation, 0, 360);
    m_opacity.SetControlIds(IDC_NOTE_OPACITY_EDIT, IDC_NOTE_OPACITY_SPIN, IDC_NOTE_OPACITY_SLIDER);
    m_opacity.Bind(&m_nOpacity, 0, 100);
}

void CDlgNoteBase::LoadNote()
{
    if (const ObjShadow* shadow = Shadow()) {
        m_nShadowX = shadow->xShadow;
        m_nShadowY = shadow->yShadow;
        m_nShadowBlur = shadow->SmoothDepth;
        m_bUseShadow = shadow->UseShadow ? 1 : 0;
    }
    m_nRotation = m_pNote->Rotation;
    m_nOpacity = m_pNote->Alpha;
    m_bFlip = m_pNote->Flip;
    m_bMirror = m_pNote->Mirror;
    m_bTranslucent = m_pNote->UseAlpha;
}

// The reverse of LoadNote. It must follow a successful UpdateData(TRUE), or it would write old
// member values over the note.
void CDlgNoteBase::StoreNote()
{
    if (ObjShadow* shadow = Shadow()) {
        shadow->xShadow = int(m_nShadowX);
        shadow->yShadow = int(m_nShadowY);
        shadow->SmoothDepth = int(m_nShadowBlur);
        shadow->UseShadow = m_bUseShadow;
    }
    m_pNote->Rotation = int(m_nRotation);
    m_pNote->Alpha = int(m_nOpacity);
    m_pNote->Flip = m_bFlip;
    m_pNote->Mirror = m_bMirror;
    m_pNote->UseAlpha = m_bTranslucent;
}

BOOL CDlgNoteBase::OnInitDialog()
{
    LoadNote();
    BindGroups(false);
    kit::Table rows;
    AddOwnRows(rows);
    AddCommonRows(rows);
    kit::Build(this, std::move(rows));
    m_bFilling = true;
    const BOOL result = CDlgSkin::OnInitDialog();
    m_bFilling = false;
    // Connected after the first fill, so the texts set by it do not count as changes.
    for (EditSpinSlider* group : Groups())
        ConnectGroup(*group);
    return result;
}

void CDlgNoteBase::AddCommonRows(kit::Table& rows)
{
    auto changed = [this] { Changed(); };
    rows.push_back(kit::Group("Shadow"));
    rows.push_back(kit::Check(IDC_NOTE_USE_SHADOW, "Use shadow").Span(-1)
                       .Bind(kit::Checked(m_bUseShadow)).Action(changed));
    rows.push_back(kit::Label("Offset X:"));
    m_shadowX.AddRows(rows, "Offset X", kEditWidth);
    rows.push_back(kit::Label("Offset Y:"));
    m_shadowY.AddRows(rows, "Offset Y", kEditWidth);
    rows.push_back(kit::Label("Blur:"));
    m_shadowBlur.AddRows(rows, "Blur", kEditWidth);
    rows.push_back(kit::End());
    rows.push_back(kit::Group("Direction"));
    rows.push_back(kit::Label("Rotation:"));
    m_rotation.AddRows(rows, "Rotation", kEditWidth);
    rows.push_back(kit::Panel().Span(-1));
    const std::pair<int, int> turns[] = {{IDC_NOTE_ROTATE_0, 0}, {IDC_NOTE_ROTATE_90, 90},
                                         {IDC_NOTE_ROTATE_180, 180}, {IDC_NOTE_ROTATE_270, 270}};
    bool first = true;
    for (const auto& [id, degrees] : turns) {
        kit::Control button = kit::Button(id, "&" + QString::number(degrees))
                                  .Action([this, degrees = degrees] { SetRotation(degrees); });
        if (!first)
            button.Beside();
        first = false;
        rows.push_back(std::move(button));
    }
    rows.push_back(kit::Stretch().Beside());
    rows.push_back(kit::End());
    rows.push_back(kit::End());
    rows.push_back(kit::Label("Mapping:"));
    rows.push_back(kit::Check(IDC_NOTE_FLIP, "Flip").Beside().Bind(kit::Checked(m_bFlip)).Action(changed));
    rows.push_back(kit::Check(IDC_NOTE_MIRROR, "Mirror").Beside().Bind(kit::Checked(m_bMirror)).Action(changed));
    rows.push_back(kit::Check(IDC_NOTE_TRANSLUCENT, "Translucent").Span(-1)
                       .Bind(kit::Checked(m_bTranslucent)).Action(changed));
    rows.push_back(kit::Label("Opacity:"));
    m_opacity.AddRows(rows, "Opacity", kEditWidth);
    rows.push_back(kit::Button(IDC_NOTE_RESET_POSITION, "&Reset Position to (0, 0)").Span(-1)
                       .Action([this] { ResetPosition(); }));
}

// textChanged also fires for text set by code, which is why Changed checks m_bFilling. The edit is
// the connection's context, so the connection ends with it.
void CDlgNoteBase::ConnectGroup(EditSpinSlider& group)
{
    // The slider and the spin write the edit: its change is the group's.
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(group.m_nEditId)))
        QObject::connect(edit, &QLineEdit::textChanged, edit, [this] { Changed(); });
}

void CDlgNoteBase::Changed()
{
    if (!m_bFilling)
        ApplyChanges();
}

// The text is set with m_bFilling raised, so textChanged does not apply the change as well. The
// one ApplyChanges at the end also works when the edit already held that number and sent no
// signal.
void CDlgNoteBase::SetRotation(int degrees)
{
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(IDC_NOTE_ROTATION_EDIT))) {
        m_bFilling = true;
        edit->setText(QString::number(degrees));
        m_bFilling = false;
    }
    ApplyChanges();
}

// Takes the controls into the note and asks for a refresh. False means that the note is gone or
// that a value did not pass the exchange; in the second case what BeforeApply wrote stays, but
// StoreNote and the refresh are skipped.
bool CDlgNoteBase::ApplyChanges()
{
    // The note can be closed while its editing window is open, so the list is asked before the
    // pointer is used.
    if (!m_pNote || !ScreenNoteList::Instance()->Contains(m_pNote))
        return false;
    BeforeApply();
    if (!UpdateData(TRUE))
        return false;
    StoreNote();
    ScheduleRefresh();
    return true;
}

// Gathers changes: however many come before the event loop runs again, the note is refreshed once,
// with the values stored last. Three slider steps in one pass give three StoreNote calls and one
// Refresh.
void CDlgNoteBase::ScheduleRefresh()
{
    if (m_bRefreshPending)
        return;
    m_bRefreshPending = true;
    ScreenNoteItem* note = m_pNote;
    // m_lifetime is the timer's context, so the call is dropped once it is destroyed and cannot
    // reach a dead window object.
    QTimer::singleShot(0, &m_lifetime, [this, note] {
        // Cleared first, so that a change made during Refresh can schedule the next one.
        m_bRefreshPending = false;
        if (note == m_pNote && ScreenNoteList::Instance()->Contains(note))
            note->Refresh();
        // The pad made anew maps on top: the editing window goes above it again.
        if (GetSafeHwnd())
            GetSafeHwnd()->raise();
        kit::ApplyRules(this);
        if (!IsImageWindow() && GetSafeHwnd())
            GetSafeHwnd()->activateWindow();
    });
}

void CDlgNoteBase::ResetPosition()
{
    if (!m_pNote || !m_pNote->HasWindow())
        return;
    QWidget* pad = m_pNote->Pad->GetSafeHwnd();
    pad->move(0, 0);
    // An image note's pad stays above other windows; a text note's leaves that band.
    const bool above = IsImageWindow();
    // Qt hides a window whose flags change, so they are touched only when they differ, and show
    // brings the pad back.
    if (pad->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != above) {
        pad->setWindowFlag(Qt::WindowStaysOnTopHint, above);
        pad->show();
    }
    pad->raise();
}

// Reuses the open window for another note, which must not be null. The ranges are bound before the
// values go out, and they are the wider ones: zoom up to 600 instead of 500, text width up to 2048
// instead of 1024. m_bFilling stays up through AfterSwitch, so that filling the controls writes
// nothing back to the new note.
void CDlgNoteBase::SwitchNote(ScreenNoteItem* note)
{
    m_pNote = note;
    LoadNote();
    BindGroups(true);
    m_bWidened = true;
    m_bFilling = true;
    UpdateData(FALSE);
    for (EditSpinSlider* group : Groups())
        if (auto* slider = qobject_cast<QSlider*>(GetDlgItem(group->m_nSliderId)))
            slider->setValue(int(*group->m_pValue));
    AfterSwitch();
    m_bFilling = false;
}

// CDlgImageNote

CDlgImageNote::CDlgImageNote(ScreenNoteItem* note) : CDlgNoteBase(IDD_IMAGE_NOTE, note) {}

void CDlgImageNote::BindGroups(bool widened)
{
    CDlgNoteBase::BindGroups(widened);
    m_zoom.SetControlIds(IDC_NOTE_ZOOM_EDIT, IDC_NOTE_ZOOM_SPIN, IDC_NOTE_ZOOM_SLIDER);
    m_zoom.Bind(&m_nZoom, 0, widened ? 600 : 500);
}

void CDlgImageNote::AddOwnRows(kit::Table& rows)
{
    GetSafeHwnd()->setWindowTitle(QStringLiteral("Image Note"));
    rows.push_back(kit::Group("Image Path"));
    rows.push_back(kit::Edit(IDC_NOTE_IMAGE_PATH, "Image Path").Width(220).Bind(kit::Text(m_strPath)));
    rows.push_back(kit::Button(IDC_NOTE_BROWSE, "...").Name("Browse").Beside().MaxWidth(32)
                       .Action([this] { OnBrowse(); }));
    rows.push_back(kit::End());
    rows.push_back(kit::Label("Zoom(%)"));
    m_zoom.AddRows(rows, "Zoom", kEditWidth);
    rows.push_back(kit::Note(IDC_NOTE_ZOOM_CUT, QStringLiteral("The picture is cut to %1 pixels a side.")
                                                    .arg(ScreenNoteItem::kMaxPadSide))
                       .Span(-1)
                       .ShowWhen([this] { return m_pNote && m_pNote->m_bCut; }));
}

void CDlgImageNote::LoadNote()
{
    CDlgNoteBase::LoadNote();
    m_nZoom = m_pNote->xRatio;
    auto* box = dynamic_cast<CImageBoxObj*>(m_pNote->NoteObj.get());
    m_strPath = box && box->GetStampProperties() ? box->GetStampProperties()->m_strExternalFile
                                                 : QString();
}

// The path is not written here: OnBrowse puts it into the stamp properties itself.
void CDlgImageNote::StoreNote()
{
    CDlgNoteBase::StoreNote();
    m_pNote->xRatio = int(m_nZoom);
}

void CDlgImageNote::OnBrowse()
{
    auto* box = dynamic_cast<CImageBoxObj*>(m_pNote ? m_pNote->NoteObj.get() : nullptr);
    if (!box || !box->GetStampProperties())
        return;
    QString path;
    if (!PromptImageFileName(path, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, TRUE))
        return;
    box->GetStampProperties()->m_strExternalFile = path;
    m_strPath = path;
    // The picture takes the new image's own size.
    box->SetTopLeft(0, 0);
    box->SetBottomRight(0, 0);
    m_bFilling = true;
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(IDC_NOTE_IMAGE_PATH)))
        edit->setText(path);
    m_bFilling = false;
    ApplyChanges();
}

// CDlgTextNote

CDlgTextNote::CDlgTextNote(ScreenNoteItem* note) : CDlgNoteBase(IDD_TEXT_NOTE, note) {}

// Null when the note's object is no CTextObj; the other methods use that as their test before they
// touch the style.
ObjTextStyle* CDlgTextNote::Style() const
{
    auto* text = dynamic_cast<CTextObj*>(m_pNote ? m_pNote->NoteObj.get() : nullptr);
    return text ? text->GetTextStyle() : nullptr;
}

// Width takes the control ids that the image window uses for zoom. Both sizes start at 1, and a
// widened window doubles the upper limits from 1024 by 768 to 2048 by 1536.
void CDlgTextNote::BindGroups(bool widened)
{
    CDlgNoteBase::BindGroups(widened);
    m_width.SetControlIds(IDC_NOTE_ZOOM_EDIT, IDC_NOTE_ZOOM_SPIN, IDC_NOTE_ZOOM_SLIDER);
    m_width.Bind(&m_nWidth, 1, widened ? 2048 : 1024);
    m_height.SetControlIds(IDC_NOTE_HEIGHT_EDIT, IDC_NOTE_HEIGHT_SPIN, IDC_NOTE_HEIGHT_SLIDER);
    m_height.Bind(&m_nHeight, 1, widened ? 1536 : 768);
}

void CDlgTextNote::AddOwnRows(kit::Table& rows)
{
    GetSafeHwnd()->setWindowTitle(QStringLiteral("Text Note"));
    auto changed = [this] { Changed(); };
    QStringList sizes;
    for (const char* size : kFontSizes)
        sizes << QLatin1String(size);
    m_brush.Init(IDC_NOTE_BRUSH);
    if (const ObjTextStyle* style = Style())
        m_brush.SetBrush(style->m_brush.get());
    rows.push_back(kit::Group("Text"));
    rows.push_back(kit::MultiLine(IDC_NOTE_TEXT, "Text").Span(-1).Setup([this](QPlainTextEdit* edit) {
        edit->setMinimumHeight(64);
        QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this] { Changed(); });
    }));
    // The desktop font is selected before the signal is connected, so this first choice is not
    // reported as a change.
    rows.push_back(kit::Custom<CBCGPFontComboBox>(IDC_NOTE_FONT, "Font").Setup([this](CBCGPFontComboBox* font) {
        font->Setup(DEVICE_FONTTYPE | TRUETYPE_FONTTYPE);
        font->SelectFont(Gdiplus::DesktopFontFamily());
        QObject::connect(font, &QComboBox::currentIndexChanged, font, [this] { Changed(); });
    }));
    rows.push_back(kit::Combo(IDC_NOTE_FONT_SIZE, sizes, "Size").Beside().MaxWidth(70).Setup([this](QComboBox* size) {
        size->setEditable(true);
        // activated and textEdited come only from the user, so the size that AfterSwitch sets
        // raises neither. The chosen item's text goes into the edit first, because
        // ApplyTextAndFont reads the size from there.
        QObject::connect(size, &QComboBox::activated, size, [this, size](int index) {
            size->setEditText(size->itemText(index));
            Changed();
        });
        QObject::connect(size->lineEdit(), &QLineEdit::textEdited, size, [this] { Changed(); });
    }));
    rows.push_back(kit::Panel().Span(-1));
    rows.push_back(kit::Check(IDC_NOTE_BOLD, "B").Name("Bold").Tip("Bold").Action(changed));
    rows.push_back(kit::Check(IDC_NOTE_ITALIC, "I").Name("Italic").Tip("Italic").Beside().Action(changed));
    rows.push_back(kit::Check(IDC_NOTE_UNDERLINE, "&U").Name("Underline").Tip("Underline").Beside().Action(changed));
    rows.push_back(kit::Custom<CButtonBrush>(IDC_NOTE_BRUSH, "Brush").Beside().Setup([this](CButtonBrush* brush) {
        brush->EnableAutomaticButton(LoadStringText(15260), 0);
        brush->EnableOtherButton(LoadStringText(15261));
        brush->EnableFillEffectButton(LoadStringText(791));
        brush->SetColumnsNumber(8);
    }));
    rows.push_back(kit::Radio(IDC_NOTE_LEFT, "Left").Beside().Action(changed));
    rows.push_back(kit::Radio(IDC_NOTE_CENTER, "Center").Beside().Action(changed));
    rows.push_back(kit::Radio(IDC_NOTE_RIGHT, "Right").Beside().Action(changed));
    rows.push_back(kit::Check(IDC_NOTE_VERTICAL, "Vertical").Beside().Action(changed));
    rows.push_back(kit::Stretch().Beside());
    rows.push_back(kit::End());
    rows.push_back(kit::End());
    rows.push_back(kit::Group("Display Area"));
    rows.push_back(kit::Label("Width:"));
    m_width.AddRows(rows, "Width", kEditWidth);
    rows.push_back(kit::Label("Height:"));
    m_height.AddRows(rows, "Height", kEditWidth);
    rows.push_back(kit::End());
}

// The base has filled the bound values by now; AfterSwitch adds text, font, alignment and brush,
// which the rows do not bind.
BOOL CDlgTextNote::OnInitDialog()
{
    // A note of the other kind gets no controls filled from it.
    const BOOL result = CDlgNoteBase::OnInitDialog();
    if (!Style())
        return result;
    AfterSwitch();
    return result;
}

// Puts the text style into the controls, for a new window and for a switched one. A missing font
// or format leaves its controls as they are.
void CDlgTextNote::AfterSwitch()
{
    const ObjTextStyle* style = Style();
    if (!style)
        return;
    // The old value is put back at the end: SwitchNote calls this with the flag already up and
    // lowers it itself.
    const bool filling = m_bFilling;
    m_bFilling = true;
    if (auto* edit = qobject_cast<QPlainTextEdit*>(GetDlgItem(IDC_NOTE_TEXT)))
        if (edit->toPlainText() != style->Text)
            edit->setPlainText(style->Text);
    if (style->m_font) {
        if (auto* size = qobject_cast<QComboBox*>(GetDlgItem(IDC_NOTE_FONT_SIZE)))
            size->setEditText(QString::number(int(style->m_font->GetSize())));
        if (auto* font = dynamic_cast<CBCGPFontComboBox*>(GetDlgItem(IDC_NOTE_FONT)))
            font->SelectFont(style->m_font->Family().Name());
        const int flags = style->m_font->GetStyle();
        Tick(this, IDC_NOTE_BOLD, flags & kBold);
        Tick(this, IDC_NOTE_ITALIC, flags & kItalic);
        Tick(this, IDC_NOTE_UNDERLINE, flags & kUnderline);
    }
    if (style->m_format) {
        // 0, 1 and 2 are the near, center and far of GDI+, shown as left, center and right.
        const int align = int(style->m_format->GetAlignment());
        Tick(this, IDC_NOTE_LEFT, align == 0);
        Tick(this, IDC_NOTE_CENTER, align == 1);
        Tick(this, IDC_NOTE_RIGHT, align == 2);
        Tick(this, IDC_NOTE_VERTICAL, style->m_format->GetFormatFlags() & kVerticalText);
    }
    m_brush.SetBrush(style->m_brush.get());
    CDataExchange dx(this, FALSE);
    m_brush.DoDataExchange(&dx);
    UpdateRichTextState();
    m_bFilling = filling;
}

BOOL CDlgTextNote::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The brush button tells its choice as a command.
    if (LOWORD(wParam) == IDC_NOTE_BRUSH) {
        Changed();
        return TRUE;
    }
    return CDlgNoteBase::OnCommand(wParam, lParam);
}

void CDlgTextNote::LoadNote()
{
    CDlgNoteBase::LoadNote();
    m_nWidth = m_pNote->Width;
    m_nHeight = m_pNote->Height;
}

void CDlgTextNote::StoreNote()
{
    CDlgNoteBase::StoreNote();
    m_pNote->Width = int(m_nWidth);
    m_pNote->Height = int(m_nHeight);
}

// Only the way to the controls is handled here. On the way back BeforeApply has already fetched
// the brush through ApplyBrush.
void CDlgTextNote::DoDataExchange(CDataExchange* pDX)
{
    CDlgNoteBase::DoDataExchange(pDX);
    if (Style() && pDX->m_bSaveAndValidate == FALSE)
        m_brush.DoDataExchange(pDX);
}

void CDlgTextNote::BeforeApply()
{
    if (!Style())
        return;
    ApplyTextAndFont();
    ApplyAlignment();
    ApplyBrush();
    UpdateRichTextState();
}

// The text is stored first, so it is kept even when the size cannot be used and the method ends
// early.
void CDlgTextNote::ApplyTextAndFont()
{
    ObjTextStyle* style = Style();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(GetDlgItem(IDC_NOTE_TEXT)))
        style->Text = edit->toPlainText();
    // The ticks add up to one style value: bold with underline gives 1 | 4 = 5.
    const int flags = (Ticked(this, IDC_NOTE_BOLD) ? kBold : 0) |
                      (Ticked(this, IDC_NOTE_ITALIC) ? kItalic : 0) |
                      (Ticked(this, IDC_NOTE_UNDERLINE) ? kUnderline : 0);
    auto* font = dynamic_cast<CBCGPFontComboBox*>(GetDlgItem(IDC_NOTE_FONT));
    auto* sizeBox = qobject_cast<QComboBox*>(GetDlgItem(IDC_NOTE_FONT_SIZE));
    if (!font || !sizeBox)
        return;
    bool ok = false;
    // The list entries have leading blanks, which trimmed removes: " 12" reads as 12. "12.5" is no
    // whole number, so family, style and size all stay as they were.
    const int size = sizeBox->currentText().trimmed().toInt(&ok);
    // A size that is no number above 0 keeps the font.
    if (!ok || size <= 0)
        return;
    const Gdiplus::FontFamily family(font->GetSelFont());
    style->m_font = std::make_unique<Gdiplus::Font>(&family, Gdiplus::REAL(size), flags, Gdiplus::UnitPixel);
}

void CDlgTextNote::ApplyAlignment()
{
    ObjTextStyle* style = Style();
    if (!style->m_format)
        return;
    // With neither center nor right ticked the text goes left; right is tested last and wins over
    // center.
    int align = 0;
    if (Ticked(this, IDC_NOTE_CENTER))
        align = 1;
    if (Ticked(this, IDC_NOTE_RIGHT))
        align = 2;
    style->m_format->SetAlignment(Gdiplus::StringAlignment(align));
    style->m_format->SetFormatFlags(Ticked(this, IDC_NOTE_VERTICAL) ? kVerticalText : 0);
}

// The exchange brings the button's choice into m_brush. The style takes ownership of the clone;
// when there is none it keeps its old brush. BeforeApply has already made sure that Style is not
// null.
void CDlgTextNote::ApplyBrush()
{
    CDataExchange dx(this, TRUE);
    m_brush.DoDataExchange(&dx);
    if (Gdiplus::Brush* brush = m_brush.CloneBrush())
        Style()->m_brush.reset(brush);
}

// Without a text style, plain is false, so these controls are disabled just as for a note with
// UseRichEdit set. The alignment buttons are not in the list and stay as they are.
void CDlgTextNote::UpdateRichTextState()
{
    const ObjTextStyle* style = Style();
    const bool plain = style && !style->UseRichEdit;
    for (int id : {IDC_NOTE_BRUSH, IDC_NOTE_BOLD, IDC_NOTE_ITALIC, IDC_NOTE_UNDERLINE, IDC_NOTE_FONT,
                   IDC_NOTE_FONT_SIZE, IDC_NOTE_TEXT, IDC_NOTE_VERTICAL})
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(plain);
}
