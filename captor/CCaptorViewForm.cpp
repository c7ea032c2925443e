/*
 * Builds the view's form from two button tables and keeps its buttons in step with the profile.
 * CreateViewWidget files each control under its id with SetDlgItem and makes a click send that id
 * to the view as WM_COMMAND, so clicks arrive through the message map. The other methods find the
 * controls again by id. layoutForMode settles which buttons a mode offers, and showOptions which
 * of them are ticked; both go through setChecked, which sends no command and so cannot set off a
 * handler.
 */
#include "captor/CCaptorView.h"

#include "captor/Ids.h"
#include "capture/CCapture.h"
#include "pages/CAddProfileWiz97.h"
#include "resources/StringTable.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// The capture view's form: the mode row, the Capture button, the option row and the hotkey
// label, and how they show the profile's mode and options.

using namespace captor_ids;

namespace {

// One row per button: the icon is a theme name and the tooltip a string table id, while the
// accessible name is literal text.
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

// Here the tooltip's string also serves as the accessible name; "text" is the caption under the
// icon.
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
// Made without a parent: the form becomes its owner when the finished layout is installed on it.
QLabel* Caption(const QString& text)
{
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

// The buttons and the inner layouts start without a parent and pass to the form when they are
// added under "outer", the layout set on it. The connections name the form as their context, so
// they end when it is destroyed.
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

    // Makes one slot per button, with the id captured by value; a reference would dangle once the
    // loop has moved on.
    auto send = [this](UINT id) { return [this, id] { SendMessage(WM_COMMAND, id, 0); }; };

    auto* modeBox = new QHBoxLayout;
    // A button group is exclusive by default: ticking one mode unticks the last, and clicking the
    // ticked one leaves it ticked but still sends its command, which ChangeMode accepts without
    // changing the profile.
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
        // Hotkey and Background only open a dialog and hold no tick. The other buttons flip on the
        // click itself, before the command is sent, so their handlers find the new state in
        // isChecked.
        b->setCheckable(def.id != IDC_HOTKEY_BUTTON && def.id != IDC_BACKGROUND);
        b->setAccessibleName(def.accessibleName);
        b->setToolTip(LoadStringText(def.tooltipId));
        QObject::connect(b, &QToolButton::clicked, form, send(def.id));
        options->addWidget(b);
        SetDlgItem(int(def.id), b);
    }
    options->addStretch();

    // Placeholder text, replaced when showProfileHotkeyLabel first runs with the hotkeys object in
    // place.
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
    // Spans both columns, so a long hotkey text has the full width of the form.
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
            // popup() returns at once while the menu is still open, so the menu has to delete
            // itself when it closes.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(form->mapToGlobal(at));
        }
    });
    return form;
}

QAbstractButton* CCaptorView::GetButton(UINT nID) const
{
    return qobject_cast<QAbstractButton*>(GetDlgItem(int(nID)));
}

QLabel* CCaptorView::GetHotkeyLabel() const
{
    return qobject_cast<QLabel*>(GetDlgItem(int(IDC_HOTKEY_TEXT)));
}

// The form listens to clicked, which setChecked does not emit, so updating a button from the
// profile starts no command. An id with no button is ignored.
void CCaptorView::setChecked(UINT nID, bool checked)
{
    if (QAbstractButton* b = GetButton(nID))
        b->setChecked(checked);
}

// A missing button reads as not ticked.
bool CCaptorView::isChecked(UINT nID) const
{
    QAbstractButton* b = GetButton(nID);
    return b && b->isChecked();
}

void CCaptorView::layoutForMode(int nMode)
{
    // An exclusive group ignores unticking its current button, but the result is still right.
    // Going from Image to Video, the first call has no effect, the second changes nothing, and
    // ticking Video clears Image.
    setChecked(IDC_IMAGE_MODE, nMode == CaptureMode::Image);
    setChecked(IDC_TEXT_MODE, nMode == CaptureMode::Text);
    setChecked(IDC_VIDEO_MODE, nMode == CaptureMode::Video);
    auto show = [this](UINT id, bool shown) {
        if (QAbstractButton* b = GetButton(id)) {
            b->setVisible(shown);
            b->setEnabled(shown);
        }
    };
    // Image mode shows all five of these buttons. Text loses the cursor and background ones, Video
    // the stop and multiple-area ones. The hidden ones are disabled as well.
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

// Copies the profile into the buttons and never the other way, so it can run after a cancelled
// dialog to undo what the click did.
void CCaptorView::showOptions()
{
    CCapture* profile = GetProfile();
    if (!profile)
        return;
    // Text mode shows no tick here, whatever cursor method the profile still holds.
    setChecked(IDC_CURSOR, profile->Mode != CaptureMode::Text && profile->CursorOptions.CursorMethod != 0);
    setChecked(IDC_MULTIPLE_AREAS, profile->Mode == CaptureMode::Image && profile->CaptureMultipleAreas);
    setChecked(IDC_PREVIEW, profile->bEnablePreviewWindow != 0);
    setChecked(IDC_START_OPTIONS, profile->StartOptions.Enable != 0);
    setChecked(IDC_COMMENT, !profile->Description.isEmpty());
    // The tooltip is the comment itself when there is one, so it can be read without opening the
    // dialog.
    if (QAbstractButton* comment = GetButton(IDC_COMMENT))
        comment->setToolTip(profile->Description.isEmpty() ? LoadStringText(IDS_COMMENT_TITLE) : profile->Description);
    // Not only a label update: the profile's key is set again in the hotkeys object.
    SetProfileHotkey(UINT(profile->VirtualKey), UINT(profile->Modifier));
}

