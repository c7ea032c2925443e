/*
 * Gives the tool bars their common base: creation inside a host widget, routing of control
 * messages to overridable handlers, access to the owner view's settings and tool, and builders for
 * rows that several bars need. CreateBar takes the table from the derived class's Controls, builds
 * it and then calls InitControls, which loads the fields and sets the control states. Later a
 * user's action reaches OnEditChanged, OnControlCommand or a control's own callback; the derived
 * bar changes its style and calls PostStyleChange to tell the view. BarTrio, BarFilePreview and
 * CDlgBarPictureFile plug into the same UpdateData exchange, with m_bSaveAndValidate giving the
 * direction.
 */
#include "editor/bars/CDlgBarSkin.h"

#include "controls/CDlgSkin.h"
#include "controls/CDrawView.h"
#include "controls/CQuorvexEdit.h"
#include "controls/Ids.h"
#include "controls/PreviewButtons.h"
#include "controls/ReflectControls.h"
#include "drawing/DrawStyles.h"
#include "editor/bars/CDlgAddObjectToCategory.h"
#include "editor/bars/CategoryFolders.h"
#include "editor/bars/Ids.h"
#include "pages/CDlgObjectShadow.h"
#include "pages/CDlgWidth.h"
#include "platform/codecs/CxImage.h"
#include "platform/pack/CBCGPButton.h"
#include "platform/pack/CButtonBrush.h"
#include "settings/ImageFileTypeTable.h"
#include "settings/ShowPrompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QPalette>
#include <QToolButton>
#include <QVariant>
#include <QWidget>

using namespace bar_ids;

namespace {

// Disabled labels and checks draw their text on the skin: a faded skin text colour (the look's
// would be unreadable on a skin of the other brightness). Buttons keep their own background.
void FollowSkinText(QWidget* panel)
{
    // Only the disabled text colour is replaced in the copied palette. Alpha 110 of 255 is about
    // 43 percent, so the skin shows through the text.
    QPalette palette = panel->palette();
    const QColor text = palette.color(QPalette::Active, QPalette::WindowText);
    QColor faded = text;
    faded.setAlpha(110);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, faded);
    panel->setPalette(palette);
}

} // namespace

// The derived part is already gone at this point, so virtual calls made during DestroyWindow reach
// the versions of this class, not those of the derived bar.
CDlgBarSkin::~CDlgBarSkin()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

// Refuses a missing host and a bar that already has a window. The style argument is unnamed and
// has no effect.
BOOL CDlgBarSkin::CreateBar(CWnd* pHost, UINT nTemplateId, DWORD, UINT nID)
{
    QWidget* host = pHost ? pHost->GetSafeHwnd() : nullptr;
    if (GetSafeHwnd() || !host)
        return FALSE;
    m_nTemplateId = nTemplateId;
    m_pParentWnd = pHost;
    auto* panel = new QWidget(host);
    // Kept hidden while the controls are added; CreateBar does not show the panel itself, which is
    // left to ShowBar or the host.
    panel->hide();
    panel->setObjectName(QStringLiteral("PropertyBar%1").arg(nTemplateId));
    panel->setProperty("qvCtrlId", nID);
    // Must come before kit::Build, which adds the controls to the window of this object.
    Attach(panel);
    InstallDialogSkin(panel);
    kit::Build(this, Controls());
    // Comes after InstallDialogSkin because the faded colour is derived from the panel's palette
    // as it stands then.
    FollowSkinText(panel);
    // On failure the panel is destroyed, so the host does not keep a half-initialised bar.
    if (!InitControls()) {
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

void CDlgBarSkin::ShowBar(bool bShow)
{
    QWidget* panel = GetSafeHwnd();
    if (!panel)
        return;
    if (!bShow) {
        panel->hide();
        // Without a parent the panel is no longer deleted along with the host; the bar's
        // destructor destroys it. Showing it in that state would make it a top-level window, hence
        // the parent test below.
        panel->setParent(nullptr);
    } else if (panel->parentWidget()) {
        // A bar that left its host is shown again by the host when it takes it back.
        panel->show();
    }
}

BOOL CDlgBarSkin::InitControls()
{
    if (!UpdateData(FALSE))
        return FALSE;
    UpdateControls();
    return TRUE;
}

LRESULT CDlgBarSkin::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == controls::WM_REFLECT_EDIT_CHANGED) {
        // Notices that come while the focus is elsewhere are swallowed, so values loaded into the
        // edits then are not taken for user edits.
        if (UserIsInBar())
            OnEditChanged(int(wParam));
        return 0;
    }
    if (message == WM_CATEGORY_FILE_CHOSEN) {
        // wParam is the address of a QString, which must stay alive until this handler returns.
        // Bars without a file field, and empty paths, ignore the message.
        if (const auto* path = reinterpret_cast<const QString*>(wParam);
            path && !path->isEmpty() && m_pFileField) {
            // Take comes first, so that OnCategoryFileTaken already finds the new path in the
            // field and the preview loaded.
            m_pFileField->Take(*path);
            OnCategoryFileTaken();
        }
        return 0;
    }
    return CToolDialogBar::WindowProc(message, wParam, lParam);
}

// The low word is the control's id. Once a control with that id exists the command counts as
// handled, even if OnControlCommand does nothing with it; the base class gets the rest.
BOOL CDlgBarSkin::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = int(LOWORD(wParam));
    if (id && GetDlgItem(id)) {
        OnControlCommand(id);
        return TRUE;
    }
    return CToolDialogBar::OnCommand(wParam, lParam);
}

DrawToolSettings& CDlgBarSkin::Settings() const
{
    // The owner view's settings have priority; the fallback lets a bar without a view still load
    // and edit a style.
    return m_pOwnerView ? m_pOwnerView->GetToolSettings() : GetToolSettings();
}

// The message is posted, not sent, so this returns before the view reacts. Callers must have
// written the new style before the call.
void CDlgBarSkin::PostStyleChange(int nFamily)
{
    if (m_pOwnerView)
        m_pOwnerView->PostMessage(WM_TOOL_STYLE_CHANGED, WPARAM(nFamily), 0);
}

void CDlgBarSkin::SelectKind(int nKind)
{
    if (m_pOwnerView)
        m_pOwnerView->SelectTool(nKind);
}

// The first checked radio in the given order decides, and nFallback stands when none is on. The
// closing UpdateControls sets the radios again from the kind the owner view reports.
void CDlgBarSkin::SelectKindFromRadios(std::span<const std::pair<int, int>> order, int nFallback)
{
    UpdateData(TRUE);
    int kind = nFallback;
    for (const auto& [id, k] : order)
        if (IsChecked(id)) {
            kind = k;
            break;
        }
    SelectKind(kind);
    UpdateControls();
}

int CDlgBarSkin::OwnerToolKind() const
{
    return m_pOwnerView ? m_pOwnerView->GetToolKind() : 0;
}

// Sets each listed radio on its own: for kind 32, the pair with 32 goes on and the others go off.
void CDlgBarSkin::CheckRadios(std::span<const std::pair<int, int>> idKind, int nKind)
{
    for (const auto& [id, kind] : idKind)
        SetChecked(id, kind == nKind);
}

// A missing control or one that is not a button counts as unchecked.
bool CDlgBarSkin::IsChecked(int nID) const
{
    auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(nID));
    return button && button->isChecked();
}

// With exclusivity off for the moment, turning one radio on does not turn its neighbours off;
// callers clear those themselves, as CheckRadios does.
void CDlgBarSkin::SetChecked(int nID, bool bChecked)
{
    if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(nID))) {
        // Radios of one group would refuse to turn the last one off.
        const bool exclusive = button->autoExclusive();
        button->setAutoExclusive(false);
        button->setChecked(bChecked);
        button->setAutoExclusive(exclusive);
    }
}

// Ids without a control are ignored, so a caller may name rows that the bar leaves out.
void CDlgBarSkin::ShowControl(int nID, bool bShow)
{
    if (QWidget* w = GetDlgItem(nID))
        w->setVisible(bShow);
}

void CDlgBarSkin::EnableControl(int nID, bool bEnable)
{
    if (QWidget* w = GetDlgItem(nID))
        w->setEnabled(bEnable);
}

bool CDlgBarSkin::UserIsInBar() const
{
    const QWidget* focus = QApplication::focusWidget();
    // Qt's isAncestorOf is false for the panel itself and for widgets in another window, so focus
    // in a separate dialog does not count.
    return focus && GetSafeHwnd() && GetSafeHwnd()->isAncestorOf(focus);
}

kit::Control CDlgBarSkin::ToolRadio(int nID, const QString& caption, const char* icon,
                                    std::function<void()> onClick, bool bExclusive)
{
    // The widget is made later, when the table is built. The caption is captured by value but icon
    // as a bare pointer, so it must be a string literal or otherwise outlive the table.
    return kit::Custom(nID, [caption, icon, bExclusive](QWidget* parent) -> QWidget* {
               auto* button = new QToolButton(parent);
               button->setCheckable(true);
               button->setAutoExclusive(bExclusive);
               button->setText(caption);
               button->setToolTip(caption);
               // An icon name that the theme lacks gives a null icon; the button then falls back
               // to its caption instead of staying blank.
               const QIcon themed = icon ? QIcon::fromTheme(QString::fromLatin1(icon)) : QIcon();
               if (!themed.isNull()) {
                   button->setIcon(themed);
                   button->setIconSize(QSize(22, 22));
                   button->setToolButtonStyle(Qt::ToolButtonIconOnly);
               } else {
                   button->setToolButtonStyle(Qt::ToolButtonTextOnly);
               }
               return button;
           }, caption)
        .Action(std::move(onClick));
}

// Appends exactly four rows in the order label, edit, spin, slider. BarTrio::AddRows counts back
// from the end of the table and depends on that order.
void AddTrioRows(kit::Table& rows, const QString& caption, int nEdit, int nSpin, int nSlider,
                 int nLabelId)
{
    rows.push_back(nLabelId ? kit::Label(nLabelId, caption) : kit::Label(caption));
    const QString name = kit::PlainCaption(caption).remove(':');
    rows.push_back(kit::Custom<CReflectEdit>(nEdit, name).Beside().MaxWidth(44));
    rows.push_back(kit::Custom<CReflectSpin>(nSpin, name + " spin").Beside().MaxWidth(20));
    rows.push_back(kit::Custom(nSlider, [](QWidget* parent) -> QWidget* {
                       return new CReflectSlider(Qt::Horizontal, parent);
                   }, name + " slider").Beside());
}

void CDlgBarSkin::ShadowRows(kit::Table& rows, std::function<ObjShadow*()> shadow,
                             std::function<void()> onChange, std::function<void()> onEdited)
{
    rows.push_back(kit::Check(IDC_USE_SHADOW, QStringLiteral("S&hadow"))
                       .Bind(kit::Checked(kit::Place<int>([shadow] {
                           // The shadow is looked up through the callback and may be null, in
                           // which case the check box has no field.
                           ObjShadow* s = shadow();
                           return s ? &s->UseShadow : nullptr;
                       })))
                       .Action(std::move(onChange)));
    rows.push_back(kit::Button(IDC_SHADOW_BUTTON, QStringLiteral("Sha&dow..."))
                       .Beside()
                       .Action([this, shadow, onEdited] {
                           ObjShadow* s = shadow();
                           // An accepted shadow is stored even while the effect is off, but
                           // onEdited runs only when it is on, since otherwise nothing visible
                           // changes.
                           if (s && EditShadow(*s) && s->UseShadow)
                               onEdited();
                       })
                       .EnableWhen([this] { return IsChecked(IDC_USE_SHADOW); }));
}

kit::Control CDlgBarSkin::AntiAliasRow(kit::Place<int> field, bool bPrompt,
                                       std::function<void()> onChange)
{
    return kit::Check(IDC_ANTIALIAS, QStringLiteral("Anti&Aliasing"))
        .Bind(kit::Checked(std::move(field)))
        .Action([bPrompt, onChange] {
            // The prompt only informs: its result is not looked at, and onChange follows either
            // way.
            if (bPrompt)
                ShowPrompt(QString::fromLatin1(prompt_ids::kAntiAliasing),
                           prompt_ids::IDS_ANTIALIASING, TRUE);
            onChange();
        });
}

void CDlgBarSkin::AddFileRows(BarFilePreview& preview, kit::Table& rows, const QString& caption,
                              int nCategoryKind, std::function<QString*()> field)
{
    // Keeps a bare pointer for WM_CATEGORY_FILE_CHOSEN, so the preview must live as long as the
    // bar. A second call would redirect chosen files to the later preview.
    m_pFileField = &preview;
    preview.AddRows(this, rows, caption, nCategoryKind, std::move(field));
}

kit::Control CDlgBarSkin::AddToCategoryButton()
{
    return kit::Custom(IDC_ADD_TO_CATEGORY, [](QWidget* parent) -> QWidget* {
               auto* button = new QToolButton(parent);
               button->setText(QStringLiteral("Add to Category..."));
               button->setToolTip(button->text());
               button->setIcon(QIcon::fromTheme(QStringLiteral("bookmark-new")));
               button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
               return button;
           }, QStringLiteral("Add to Category"))
        .Action([this] { OnAddToCategory(); });
}

void CDlgBarSkin::OnAddToCategory()
{
    CDlgAddObjectToCategory dlg(OwnerToolKind(), &Settings(), this);
    dlg.DoModal();
}

// Choose the brush button wherever the colour is handled as a brush; CDlgBarShape does so for its
// pen colour too.
kit::Control CDlgBarSkin::ColorButton(int nID, const QString& name, bool bBrush)
{
    if (bBrush)
        return kit::Custom<CButtonBrush>(nID, name);
    return kit::Custom<CBCGPColorButton>(nID, name);
}

kit::Control CDlgBarSkin::PictureCombo(int nID, const QString& name)
{
    return kit::Custom<CReflectCombox>(nID, name);
}

bool CDlgBarSkin::EditShadow(ObjShadow& shadow)
{
    CDlgObjectShadow dlg(this);
    // The dialog edits a copy, which goes back only on OK. The result false tells callers that the
    // shadow is unchanged and nothing needs posting.
    dlg.m_shadow = shadow;
    if (dlg.DoModal() != IDOK)
        return false;
    shadow = dlg.m_shadow;
    return true;
}

bool CDlgBarSkin::EditWidth(UINT nCaptionId, int& value)
{
    CDlgWidth dlg(nCaptionId, this);
    dlg.m_nValue = value;
    if (dlg.DoModal() != IDOK)
        return false;
    // Reached only after OK, so Cancel leaves the caller's width alone.
    value = int(dlg.m_nValue);
    return true;
}

// --- trios ---------------------------------------------------------------------------------------

void BarTrio::Init(int nEdit, int nSpin, int nSlider, long nMin, long nMax,
                   std::function<int*()> field)
{
    m_group.SetControlIds(nEdit, nSpin, nSlider);
    // The group is handed the address of m_nValue, so the trio must not be moved or copied after
    // Init.
    m_group.Bind(&m_nValue, nMin, nMax);
    m_field = std::move(field);
}

void BarTrio::AddRows(kit::Table& rows, const QString& caption, int nLabelId)
{
    AddTrioRows(rows, caption, m_group.m_nEditId, m_group.m_nSpinId, m_group.m_nSliderId,
                nLabelId);
    // The third row from the end is the edit: if the table had 10 rows, the label is now at 10,
    // the edit at 11, the spin at 12 and the slider at 13. Binding the exchange to this one row
    // moves the whole trio once per UpdateData.
    rows[rows.size() - 3].Bind(kit::Exchange([this](CDataExchange* pDX, int) { DoDataExchange(pDX); }));
}

// Covers the edit, spin and slider; a caption label has to be shown or hidden separately, through
// its own id.
void BarTrio::Show(CWnd* pBar, bool bShow)
{
    for (int id : {m_group.m_nEditId, m_group.m_nSpinId, m_group.m_nSliderId})
        if (QWidget* w = pBar->GetDlgItem(id))
            w->setVisible(bShow);
}

void BarTrio::DoDataExchange(CDataExchange* pDX)
{
    // The field is looked up at each exchange, and a null one skips the trio in both directions.
    int* field = m_field ? m_field() : nullptr;
    if (!field)
        return;
    // When loading, the field is copied before the group runs, so that the controls get the
    // current value.
    if (!pDX->m_bSaveAndValidate)
        m_nValue = *field;
    m_group.DoDataExchange(pDX);
    // When saving, the field is written after the group has run and only if validation passed, so
    // a rejected entry leaves the old value in place.
    if (pDX->m_bSaveAndValidate && !pDX->m_bFailed)
        *field = int(m_nValue);
}

// --- file field ------------------------------------------------------------------------------------

BarFilePreview::BarFilePreview() = default;
// Defined in this file because deleting the image held by m_pImage needs the complete CxImage
// type.
BarFilePreview::~BarFilePreview() = default;

// The rows keep this object and pBar by pointer, so both must outlive the controls.
void BarFilePreview::AddRows(CWnd* pBar, kit::Table& rows, const QString& caption,
                             int nCategoryKind, std::function<QString*()> field)
{
    m_pBar = pBar;
    m_field = std::move(field);
    rows.push_back(kit::Label(caption));
    // Qt sends textChanged for text set by code as well as for typing, so a path written into the
    // edit by either route ends in Reload.
    rows.push_back(kit::Custom(IDC_IMAGE_FILE, [nCategoryKind](QWidget* parent) -> QWidget* {
                       auto* edit = new CQuorvexEdit(parent);
                       edit->EnableFileBrowseButton();
                       edit->SetCategoryFolder(CategoryFolderId(nCategoryKind));
                       return edit;
                   }, kit::PlainCaption(caption).remove(':'))
                       .Beside()
                       .Bind(kit::Exchange([this](CDataExchange* pDX, int id) {
                           if (QString* text = m_field())
                               DDX_Text(pDX, id, *text);
                       }))
                       .Setup([this](CQuorvexEdit* edit) {
                           QObject::connect(edit, &QLineEdit::textChanged, edit,
                                            [this] { Reload(); });
                       }));
    rows.push_back(kit::Custom<CPreviewButton>(IDC_IMAGE_PREVIEW, QStringLiteral("Preview"))
                       .Span(-1)
                       .Setup([](CPreviewButton* b) { b->setMinimumHeight(64); }));
}

void BarFilePreview::Load()
{
    const QString* field = m_field ? m_field() : nullptr;
    const QString path = field ? *field : QString();
    auto* button = dynamic_cast<CPreviewButton*>(m_pBar->GetDlgItem(IDC_IMAGE_PREVIEW));
    // The button is given the image by bare pointer, so it must let go before m_pImage frees the
    // old picture.
    if (button)
        button->SetImage(nullptr);
    m_pImage.reset();
    if (!path.isEmpty()) {
        auto image = std::make_unique<CxImage>(path.toStdString(), DWORD(GetImageTypeFromPath(path)));
        // A file that cannot be decoded leaves m_pImage empty, and the button then gets nullptr,
        // just as for an empty path.
        if (image->IsValid())
            m_pImage = std::move(image);
    }
    if (button) {
        button->SetImage(m_pImage.get());
        button->update();
    }
}

void BarFilePreview::Reload()
{
    // The exchange has to come first, because Load takes the path from the field and not from the
    // edit.
    m_pBar->UpdateData(TRUE);
    Load();
}

void BarFilePreview::Take(const QString& path)
{
    QString* field = m_field ? m_field() : nullptr;
    if (!field)
        return;
    *field = path;
    // Load reads the path just stored in the field; the edit is brought into line afterwards by
    // the exchange below.
    Load();
    m_pBar->UpdateData(FALSE);
}

// --- picture-file bars ---------------------------------------------------------------------------

CDlgBarPictureFile::CDlgBarPictureFile(CDrawView* pView) : CDlgBarSkin(pView)
{
    m_blend.SetIDs(IDC_OPACITY_EDIT, IDC_OPACITY_SPIN, IDC_OPACITY_SLIDER);
}

void CDlgBarPictureFile::AddPictureRows(kit::Table& rows, int nCategoryKind)
{
    // PictureFile supplies the string being edited. It is asked for through a lambda, so the
    // address is taken at the time of use.
    AddFileRows(m_preview, rows, QStringLiteral("&File:"), nCategoryKind,
                [this] { return &PictureFile(); });
    AddTrioRows(rows, QStringLiteral("&Opacity:"), IDC_OPACITY_EDIT, IDC_OPACITY_SPIN,
                IDC_OPACITY_SLIDER);
}

BOOL CDlgBarPictureFile::InitControls()
{
    if (!UpdateData(FALSE))
        return FALSE;
    // The preview is loaded explicitly after the path has been exchanged and before
    // UpdateControls, so the control states are derived with the picture already in place.
    m_preview.Load();
    UpdateControls();
    return TRUE;
}

// Handles the opacity alone; the path travels through the binding set up in AddRows. When Opacity
// returns null, the three opacity controls are neither filled nor read here.
void CDlgBarPictureFile::DoDataExchange(CDataExchange* pDX)
{
    if (ObjBlend* blend = Opacity()) {
        m_blend.Bind(*blend);
        m_blend.DoDataExchange(pDX);
    }
}
