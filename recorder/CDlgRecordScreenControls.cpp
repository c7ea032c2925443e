// The recorder window's controls: where each one stands, and which of them a ready, a recording
// and a paused window enables.
#include "recorder/CDlgRecordScreen.h"

#include "controls/CSectionSeparator.h"
#include "platform/framework/DialogKit.h"
#include "platform/pack/CBCGPButton.h"
#include "recorder/RecorderIds.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <algorithm>

using namespace recorderids;

// Lays the window out top to bottom with one running y, which the helper lambdas capture by
// reference. Only heading() moves y itself; after each row of controls the code here adds kRow, or
// kRow + 4 before the next section. Run it before the dialog is shown, since Qt keeps a child
// added to a visible parent hidden until it is shown explicitly.
void CDlgRecordScreen::BuildControls()
{
    QWidget* dialog = GetSafeHwnd();
    dialog->setWindowTitle("Quorvex Recorder");
    constexpr int kLeft = 10, kWidth = 350, kRow = 28;
    int y = 6;
    const auto heading = [&](UINT id, const char* caption) {
        auto* section = new CSectionSeparator(caption, dialog);
        section->setGeometry(6, y, kWidth, 20);
        SetDlgItem(int(id), section);
        y += 24;
        return section;
    };
    // Does not advance y, so several controls can share a row. Id 0 leaves the control out of the
    // dialog's id table, as for plain captions that no code looks up.
    const auto place = [&](QWidget* w, UINT id, int x, int width, const char* name) {
        w->setParent(dialog);
        w->setGeometry(x, y, width, 24);
        if (name)
            w->setAccessibleName(kit::PlainCaption(name));
        if (id)
            SetDlgItem(int(id), w);
        return w;
    };
    const auto label = [&](const char* text, int x, int width) {
        auto* l = new QLabel(text);
        place(l, 0, x, width, nullptr);
        return l;
    };
    const auto button = [&](UINT id, const char* caption, int x, int width) {
        auto* b = new CBCGPButton;
        b->setText(caption);
        // In a Qt dialog Enter can press an auto-default button; switching that off keeps a stray
        // Enter from starting or discarding a recording.
        b->setAutoDefault(false);
        return static_cast<CBCGPButton*>(place(b, id, x, width, caption));
    };
    const auto check = [&](UINT id, const char* caption, int x, int width) {
        auto* c = new QCheckBox(caption);
        // clicked, unlike toggled, stays silent on setChecked(), so setting the box from code
        // sends no command.
        QObject::connect(c, &QCheckBox::clicked, dialog,
                         [this, id] { SendMessage(WM_COMMAND, id, 0); });
        return static_cast<QCheckBox*>(place(c, id, x, width, caption));
    };
    const auto menuButton = [&](UINT id, const char* caption, int x, int width, QMenu* menu) {
        auto* b = new CBCGPMenuButton;
        b->setText(caption);
        // The button gets a bare pointer while the window's unique_ptr keeps ownership, so the
        // menus must be created before this method runs.
        b->m_hMenu = menu;
        b->m_bDefaultClick = TRUE;
        b->setAutoDefault(false);
        return place(b, id, x, width, caption);
    };
    const auto field = [&](UINT id, const char* name, int x, int width) {
        auto* e = new QLineEdit;
        e->setReadOnly(true);
        return place(e, id, x, width, name);
    };
    const auto value = [&](UINT id, const char* name, int x, int width) {
        auto* l = new QLabel("0");
        place(l, id, x, width, name);
        return l;
    };
    const auto spin = [&](UINT id, const char* name, int x, int width, int most) {
        auto* s = new QSpinBox;
        // The range is set before the connection: raising the minimum moves the initial 0 to 16,
        // which would otherwise call OnSizeEdited() in the middle of building. A later setValue()
        // that changes the number does call it. The max keeps the range valid: a 1920 wide screen
        // gives 16 to 1920, an empty rectangle 16 to 16.
        s->setRange(16, std::max(16, most));
        QObject::connect(s, &QSpinBox::valueChanged, dialog, [this] { OnSizeEdited(); });
        return place(s, id, x, width, name);
    };
    const RECT screen = GetRecordScreenRect();

    CSectionSeparator* record = heading(IDC_SECTION_RECORD, "Record");
    button(IDC_START, "&Start", kLeft, 82);
    button(IDC_PAUSE, "&Pause", kLeft + 86, 82);
    button(IDOK, "S&top", kLeft + 172, 82);
    button(IDCANCEL, "&Cancel", kLeft + 258, 82);
    y += kRow + 4;
    check(IDC_SCHEDULE, "Schedule", kLeft, 100);
    check(IDC_TOPMOST, "TopMost", kLeft + 110, 100);
    check(IDC_BORDER, "Border", kLeft + 220, 100);
    y += kRow;
    button(IDC_HOTKEYS, "Hotkeys...", kLeft, 100);
    y += kRow + 4;

    CSectionSeparator* control = heading(IDC_SECTION_CONTROL, "Real Time Control");
    menuButton(IDC_ZOOM_BUTTON, "Zoom", kLeft, 108, m_zoomMenu.get());
    menuButton(IDC_SIZE_BUTTON, "Size", kLeft + 115, 108, m_sizeMenu.get());
    menuButton(IDC_AUTOPAN_BUTTON, "AutoPan", kLeft + 230, 108, m_autoPanMenu.get());
    y += kRow;
    menuButton(IDC_HIGHLIGHT_BUTTON, "Highlight", kLeft, 108, m_highlightMenu.get());
    menuButton(IDC_SCREEN_DRAW_BUTTON, "ScreenDraw", kLeft + 115, 108, m_screenDrawMenu.get());
    y += kRow + 4;

    CSectionSeparator* properties = heading(IDC_SECTION_PROPERTIES, "Video and Audio Properties");
    label("Width:", kLeft, 50);
    spin(IDC_BASE_WIDTH, "Width", kLeft + 50, 80, screen.right - screen.left);
    label("Height:", kLeft + 170, 50);
    spin(IDC_BASE_HEIGHT, "Height", kLeft + 220, 80, screen.bottom - screen.top);
    y += kRow;
    label("Zoomed:", kLeft, 58);
    field(IDC_ZOOM_WIDTH, "Zoomed width", kLeft + 58, 56);
    label("x", kLeft + 118, 10);
    field(IDC_ZOOM_HEIGHT, "Zoomed height", kLeft + 130, 56);
    field(IDC_ZOOM_PERCENT, "Zoom", kLeft + 220, 50);
    label("%", kLeft + 274, 20);
    y += kRow;
    label("Frame rate:", kLeft, 70);
    value(IDC_FRAME_RATE, "Frame rate", kLeft + 72, 40);
    y += kRow;
    label("Codec:", kLeft, 45);
    value(IDC_CODEC_NAME, "Codec", kLeft + 45, 205);
    button(IDC_CODEC, "Codec...", kLeft + 258, 82);
    y += kRow + 4;

    CSectionSeparator* statistics = heading(IDC_SECTION_STATISTICS, "Statistics");
    label("Frames:", kLeft, 55);
    value(IDC_FRAMES, "Frames", kLeft + 55, 60);
    label("Dropped:", kLeft + 120, 60);
    value(IDC_DROPPED, "Dropped", kLeft + 180, 60);
    y += kRow;
    label("Length:", kLeft, 55);
    // Right-aligned so that the minutes end next to the colon, whatever their number of digits.
    value(IDC_MINUTES, "Minutes", kLeft + 55, 24)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label(":", kLeft + 81, 8);
    value(IDC_SECONDS, "Seconds", kLeft + 90, 24);
    y += kRow;
    // The last section has no following separator to end at, so this hidden one-pixel label marks
    // its lower edge.
    auto* end = new QLabel(dialog);
    end->setGeometry(0, y, 1, 1);
    end->hide();
    SetDlgItem(int(IDC_SECTION_END), end);
    // Never laid out as a visible row, but registered under its id, so lookups by id still find
    // it.
    auto* lockRatio = check(IDC_LOCK_RATIO, "Lock Ratio", kLeft, 100);
    lockRatio->move(kLeft, y);
    lockRatio->hide();

    // Linked last because each section ends at the next one's separator, which must exist by then.
    record->SetSectionEnd(control);
    control->SetSectionEnd(properties);
    properties->SetSectionEnd(statistics);
    statistics->SetSectionEnd(end);
    // With the rows above y ends at 426, so the client area becomes 362 by 434; the 12 leaves 6
    // pixels on either side of the sections.
    dialog->resize(kWidth + 12, y + 8);
}

// Derives the enabled state from m_nState and m_bPlaceUnknown alone, so it has to run again
// whenever either changes. Controls without a row, such as Cancel, TopMost and Highlight, keep the
// state they have.
void CDlgRecordScreen::EnableControls()
{
    struct Rule
    {
        UINT id;
        bool ready, recording, paused;
    };
    // Start is also on while paused, because it resumes. Size, codec and schedule can be changed
    // only before the recording starts, whereas zoom works only once it has.
    static const Rule kRules[] = {
        {IDC_START, true, false, true},           {IDC_PAUSE, false, true, false},
        {IDOK, false, true, true},                {IDC_ZOOM_BUTTON, false, true, true},
        {IDC_SIZE_BUTTON, true, false, false},    {IDC_BASE_WIDTH, true, false, false},
        {IDC_BASE_HEIGHT, true, false, false},    {IDC_HOTKEYS, true, false, false},
        {IDC_SCHEDULE, true, false, false},       {IDC_AUTOPAN_BUTTON, true, true, true},
        {IDC_CODEC, true, false, false},
    };
    // A control not yet built is skipped. Any state other than Ready or Recording takes the paused
    // column. The place-unknown pass must follow this loop, which would otherwise turn AutoPan
    // back on.
    for (const Rule& rule : kRules)
        if (QWidget* w = GetDlgItem(int(rule.id)))
            w->setEnabled(m_nState == Ready ? rule.ready
                          : m_nState == Recording ? rule.recording
                                                  : rule.paused);
    // Where the frame is not known (a window's stream) its ring, size and place do nothing.
    if (m_bPlaceUnknown)
        for (UINT id : {IDC_BORDER, IDC_ZOOM_BUTTON, IDC_SIZE_BUTTON, IDC_BASE_WIDTH,
                        IDC_BASE_HEIGHT, IDC_AUTOPAN_BUTTON})
            if (QWidget* w = GetDlgItem(int(id)))
                w->setEnabled(false);
}
