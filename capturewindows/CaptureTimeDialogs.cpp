/*
 * Builds the dialogs used around a capture: resizing a window for an extended capture, picking a
 * window, choosing the cursor and typing a hotkey, along with two file-name prompts. Each dialog
 * lays out its controls with kit::Build in OnInitDialog and leaves its result in members that are
 * read after DoModal. WindowDialogAnswerer connects the two window dialogs to the prompt requests
 * and passes other kinds on. The hotkey dialog converts between virtual key codes and Qt keys by
 * way of X11 keysyms.
 */
#include "capturewindows/CaptureTimeDialogs.h"

#include "controls/PreviewButtons.h"
#include "platform/base/Ask.h"
#include "platform/codecs/CxImage.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/DialogKit.h"
#include "platform/framework/Prompts.h"
#include "platform/framework/WindowMessages.h"
#include "platform/x11/X11Display.h"
#include "platform/x11/X11Window.h"
#include "platform/x11/X11WindowTree.h"
#include "resources/StringTable.h"
#include "settings/VirtualKeyTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <X11/keysym.h>

using namespace dialog_ids;

namespace {

constexpr int kExtendedResizeWaitMs = 400;
constexpr int kPreviewWidth = 320;
constexpr int kPreviewHeight = 200;
const char* const kWindowChanged = "UWM_UWM_WindowChanged_{DCF79AE9-6756-4e35-89DF-8DB42380ADE8}";

QDialog* DialogOf(CWnd& wnd)
{
    return qobject_cast<QDialog*>(wnd.GetSafeHwnd());
}

// Waits on a local loop, so the dialog keeps painting.
void WaitWithoutInput(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    // Input is held back while waiting, so a second click on Update Preview cannot enter
    // OnUpdatePreview again in the middle of a resize.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// A 24-bit picture for the preview button.
std::unique_ptr<CxImage> PictureOf(const FCObjImage& img)
{
    auto picture = std::make_unique<CxImage>(DWORD(img.Width()), DWORD(img.Height()), 24, 0);
    // The row copy below moves three bytes a pixel, so a source of another depth is refused with
    // null.
    if (!picture->IsValid() || img.ColorBits() != 24)
        return nullptr;
    // The rows change order on the way: in a picture of 200 rows, source row 0 goes to row 199 of
    // the CxImage.
    for (int y = 0; y < img.Height(); ++y)
        std::memcpy(picture->GetBits(DWORD(img.Height() - 1 - y)), img.GetBits(0, y),
                    size_t(img.Width()) * 3);
    return picture;
}

QCursor QtCursorOf(const x11::CursorHandle& cursor)
{
    if (!cursor || cursor->width <= 0 || cursor->height <= 0)
        return QCursor(Qt::ArrowCursor);
    // This QImage only borrows the cursor's pixels; the copy() below gives the pixmap data that
    // does not depend on the handle.
    QImage img(reinterpret_cast<const uchar*>(cursor->argb.data()), cursor->width, cursor->height,
               QImage::Format_ARGB32_Premultiplied);
    return QCursor(QPixmap::fromImage(img.copy()), cursor->xhot, cursor->yhot);
}

// The window's own icon (_NET_WM_ICON, the size nearest 32), else none.
QIcon WindowIcon(x11::WindowId window)
{
    const QImage icon = x11::GetWindowIcon(window, 32);
    return icon.isNull() ? QIcon() : QIcon(QPixmap::fromImage(icon));
}

struct KeyPair
{
    unsigned long keysym;
    int qtKey;
};

// Searched from both sides, by keysym in VirtualKeyToQtKey and by Qt key in QtKeyToVirtualKey, so
// one row serves both directions.
const KeyPair kKeys[] = {
    {XK_Print, Qt::Key_Print},       {XK_Pause, Qt::Key_Pause},
    {XK_Escape, Qt::Key_Escape},     {XK_Tab, Qt::Key_Tab},
    {XK_Return, Qt::Key_Return},     {XK_BackSpace, Qt::Key_Backspace},
    {XK_Insert, Qt::Key_Insert},     {XK_Delete, Qt::Key_Delete},
    {XK_Home, Qt::Key_Home},         {XK_End, Qt::Key_End},
    {XK_Page_Up, Qt::Key_PageUp},    {XK_Page_Down, Qt::Key_PageDown},
    {XK_Left, Qt::Key_Left},         {XK_Right, Qt::Key_Right},
    {XK_Up, Qt::Key_Up},             {XK_Down, Qt::Key_Down},
    {XK_space, Qt::Key_Space},       {XK_Scroll_Lock, Qt::Key_ScrollLock},
};

} // namespace

int VirtualKeyToQtKey(UINT virtualKey)
{
    const unsigned long sym = VirtualKeyToKeysym(virtualKey);
    // Function keys are numbered in sequence on both sides, so the distance from F1 carries over:
    // F5 is 4 past XK_F1 and becomes Key_F1 + 4.
    if (sym >= XK_F1 && sym <= XK_F35)
        return Qt::Key_F1 + int(sym - XK_F1);
    // Keysyms in this range equal their ASCII characters, while Qt names letter keys by the
    // capital: 0x61 (a) becomes 0x41, which is Key_A.
    if (sym >= 0x20 && sym <= 0x7E)
        return QChar(char(sym)).toUpper().unicode();
    for (const KeyPair& k : kKeys)
        if (k.keysym == sym)
            return k.qtKey;
    // 0 means the key has no Qt counterpart; the hotkey dialog then starts with an empty field.
    return 0;
}

// The reverse of VirtualKeyToQtKey, with 0 for a key that has no keysym here. Letters go back to
// lower case, the keysym of the key without Shift: Key_A, 0x41, becomes 0x61.
UINT QtKeyToVirtualKey(int qtKey)
{
    unsigned long sym = 0;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F35)
        sym = XK_F1 + unsigned(qtKey - Qt::Key_F1);
    else if (qtKey >= 0x20 && qtKey <= 0x7E)
        sym = unsigned(QChar(qtKey).toLower().unicode());
    else
        for (const KeyPair& k : kKeys)
            if (k.qtKey == qtKey)
                sym = k.keysym;
    return sym ? KeysymToVirtualKey(sym) : 0;
}

// Changes path only when it returns TRUE; a cancelled prompt or an empty answer leaves the
// caller's value alone.
BOOL PromptOpenFileName(UINT nFilterId, QString& path)
{
    PromptRequest request;
    request.kind = PromptRequest::OpenFile;
    request.flags = OFN_FILEMUSTEXIST;
    request.filter = LoadStringText(nFilterId);
    const PromptAnswer answer = Ask(request);
    if (answer.result != IDOK || answer.paths.isEmpty() || answer.paths.first().isEmpty())
        return FALSE;
    path = answer.paths.first();
    return TRUE;
}

BOOL PromptSaveFileName(UINT nFilterId, QString& path, const QString& defaultExt)
{
    PromptRequest request;
    request.kind = PromptRequest::SaveFile;
    request.flags = OFN_PATHMUSTEXIST;
    request.filter = LoadStringText(nFilterId);
    request.defaultExt = defaultExt;
    const PromptAnswer answer = Ask(request);
    if (answer.result != IDOK || answer.paths.isEmpty() || answer.paths.first().isEmpty())
        return FALSE;
    path = answer.paths.first();
    // The extension is added only to a name without one, and defaultExt comes without its dot:
    // "shot" with "png" becomes "shot.png", while "shot.v2" stays as it is because "v2" counts as
    // its suffix.
    if (QFileInfo(path).suffix().isEmpty() && !defaultExt.isEmpty())
        path += "." + defaultExt;
    return TRUE;
}

// Capture Extended Window.

DlgCapture::DlgCapture(CWnd* pParent)
    : CDialog(IDD_CAPTURE_EXTENDED, pParent), m_bSupported(IsPrintWindowSupported())
{
}

DlgCapture::~DlgCapture()
{
    // The target goes back to where and how big it was, OK or Cancel.
    m_hook.reset();
}

BOOL DlgCapture::OnInitDialog()
{
    QDialog* dialog = DialogOf(*this);
    dialog->setWindowTitle("Capture Extended Window");
    // The arrows beside an edit change its number.
    auto arrows = [this](int edit) {
        // Makes the setup for one spin box, so width and height share the code and differ only in
        // the edit's id. At this width little more than the arrows is seen; the number itself is
        // shown by the edit.
        return [this, edit](QSpinBox* spin) {
            spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
            spin->setFixedWidth(18);
            QObject::connect(spin, &QSpinBox::valueChanged, spin, [this, edit](int v) {
                if (auto* e = qobject_cast<QLineEdit*>(GetDlgItem(edit)))
                    e->setText(QString::number(v));
            });
        };
    };
    const int low = int(kMinWindowSize), high = int(kMaxWindowSize);
    kit::Build(this, {
        kit::Group("Enter new window size to capture in pixels"),
            kit::Label(IDC_SIZE_LABEL, QString()).Name("Window size").At(0, 0, 1, 4),
            kit::Label("Width:").At(1, 0),
            kit::Edit(IDC_WIDTH, "Width").At(1, 1).Bind(kit::Number(m_nWidth, kMinWindowSize, kMaxWindowSize)),
            kit::Spin(IDC_WIDTH_SPIN, low, high, "Width spin").At(1, 2).Setup(arrows(IDC_WIDTH)),
            kit::Button(IDC_UPDATE_PREVIEW, "&Update Preview").At(1, 3, 2, 1).Action([this] { OnUpdatePreview(); }),
            kit::Label("Height:").At(2, 0),
            kit::Edit(IDC_HEIGHT, "Height").At(2, 1).Bind(kit::Number(m_nHeight, kMinWindowSize, kMaxWindowSize)),
            kit::Spin(IDC_HEIGHT_SPIN, low, high, "Height spin").At(2, 2).Setup(arrows(IDC_HEIGHT)),
        kit::End(),
        kit::Custom<CPreviewButton>(IDC_PREVIEW, "Preview").Width(kPreviewWidth)
            .Setup([](CPreviewButton* b) { b->setMinimumHeight(kPreviewHeight); }),
        kit::Buttons(kit::Ok | kit::Cancel),
    });

    RECT rc{0, 0, 0, 0};
    // The members take the target's client size before the base class and the spin boxes use them.
    // Without a target or a readable size they keep the values they had.
    if (m_hWnd && x11::GetClientRect(m_hWnd, rc)) {
        m_rcOriginal = rc;
        m_nWidth = UINT(rc.right - rc.left);
        m_nHeight = UINT(rc.bottom - rc.top);
    }
    CDialog::OnInitDialog();
    for (const auto& [spin, value] : {std::pair{IDC_WIDTH_SPIN, m_nWidth}, {IDC_HEIGHT_SPIN, m_nHeight}})
        if (auto* box = qobject_cast<QSpinBox*>(GetDlgItem(spin)))
            box->setValue(int(value));
    if (m_bSupported) {
        // The first preview waits until the event loop runs again, because OnUpdatePreview itself
        // takes at least two waits of 400 ms and would hold up the dialog's opening. With the
        // dialog as context, the call is dropped if the dialog goes first.
        QTimer::singleShot(0, dialog, [this] { OnUpdatePreview(); });
    } else {
        // Without support for this kind of capture only the size and preview controls are switched
        // off; OK and Cancel still work.
        for (int id : {IDC_SIZE_LABEL, IDC_UPDATE_PREVIEW, IDC_WIDTH, IDC_HEIGHT, IDC_PREVIEW, IDC_WIDTH_SPIN,
                       IDC_HEIGHT_SPIN})
            if (QWidget* w = GetDlgItem(id))
                w->setEnabled(false);
    }
    return TRUE;
}

// Shows m_nWidth and m_nHeight in the label and the fields, so callers set both members first. The
// resource text must contain "%d X %d" literally for the numbers to appear: 640 and 480 give "640
// X 480".
void DlgCapture::ShowSize()
{
    if (auto* label = qobject_cast<QLabel*>(GetDlgItem(IDC_SIZE_LABEL)))
        label->setText(LoadStringText(IDS_WINDOW_SIZE)
                           .replace("%d X %d", QString("%1 X %2").arg(m_nWidth).arg(m_nHeight)));
    UpdateData(FALSE);
}

void DlgCapture::OnUpdatePreview()
{
    // A size that fails the fields' check stops here, before the target is touched.
    if (!UpdateData(TRUE) || !m_hWnd)
        return;
    // The hook goes on before the first resize and stays for later presses, so that releasing it
    // can bring back the size from before the dialog and not that of an earlier preview.
    if (!m_hook) {
        m_hook = std::make_unique<ResizeHook>();
        m_hook->Load(m_hWnd, 0);
    }
    WaitWithoutInput(kExtendedResizeWaitMs);
    // A maximized or minimized window would not take the new size as asked, so it is brought to
    // its normal state first.
    if (x11::IsZoomed(m_hWnd))
        x11::Unmaximize(m_hWnd);
    else if (x11::IsIconic(m_hWnd))
        x11::ShowWindow(m_hWnd, x11::ShowCommand::Restore);
    x11::SizeWindow(m_hWnd, int(m_nWidth), int(m_nHeight));
    // The target handles the resize and repaints in its own time; captured at once, it could still
    // show its old size or unpainted parts.
    WaitWithoutInput(kExtendedResizeWaitMs);
    m_preview = CapturePrintWindow(m_hWnd);
    if (m_preview) {
        // The fields take the size really captured, which may differ from the one asked for: if
        // 100 by 100 was typed and the picture came out 300 by 200, they show 300 and 200.
        m_nWidth = UINT(m_preview->Width());
        m_nHeight = UINT(m_preview->Height());
        m_previewPicture = PictureOf(*m_preview);
    }
    ShowSize();
    if (auto* preview = dynamic_cast<CPreviewButton*>(GetDlgItem(IDC_PREVIEW))) {
        preview->SetImage(m_previewPicture.get());
        preview->repaint();
    }
}

LRESULT DlgCapture::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A registered message gets its number at run time, so it is looked up by name and compared
    // here and cannot be a case label. The target's new client size then replaces the numbers
    // shown; without a target the message goes to the base class.
    if (message == RegisterWindowMessage(kWindowChanged) && m_hWnd) {
        RECT rc;
        if (x11::GetClientRect(m_hWnd, rc)) {
            m_nWidth = UINT(rc.right - rc.left);
            m_nHeight = UINT(rc.bottom - rc.top);
            ShowSize();
        }
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void DlgCapture::OnDestroy()
{
    // Releases the target as soon as the dialog's window goes. The destructor resets the hook
    // again, which does nothing once it is empty.
    m_hook.reset();
}

// Select Window.

CDlgSelectWindow::CDlgSelectWindow(CWnd* pParent) : CDialog(IDD_SELECT_WINDOW, pParent) {}

BOOL CDlgSelectWindow::OnInitDialog()
{
    QDialog* dialog = DialogOf(*this);
    dialog->setWindowTitle("Select Window");
    kit::Build(this, {
        kit::Custom<QTreeWidget>(IDC_WINDOW_LIST, "Windows").Width(620).Setup([this](QTreeWidget* list) {
            list->setRootIsDecorated(false);
            list->setSelectionBehavior(QAbstractItemView::SelectRows);
            list->setIconSize(QSize(32, 32));
            list->setHeaderLabels({LoadStringText(IDS_DESCRIPTION)});
            list->header()->resizeSection(0, 600);
            QObject::connect(list, &QTreeWidget::itemDoubleClicked, list, [this] { OnOK(); });
        }),
        kit::Buttons(kit::Ok | kit::Cancel),
    });
    auto* list = qobject_cast<QTreeWidget*>(GetDlgItem(IDC_WINDOW_LIST));

    m_entries.clear();
    for (x11::WindowId w : x11::GetStackingOrder()) {
        // The limit counts windows accepted into the list, since hidden, minimized and untitled
        // ones are skipped without adding an entry.
        if (int(m_entries.size()) >= kMaxListedWindows)
            break;
        if (!x11::IsWindowVisible(w) || x11::IsIconic(w))
            continue;
        const QString title = x11::GetWindowText(w);
        if (title.isEmpty())
            continue;
        RECT rc{0, 0, 0, 0};
        x11::GetClientRect(w, rc);
        m_entries.push_back({w, title.left(260), x11::IsZoomed(w), rc});
    }
    const QIcon fallback = QIcon::fromTheme("application-x-executable");
    for (const Entry& e : m_entries) {
        auto* item = new QTreeWidgetItem(list, {e.title});
        const QIcon icon = WindowIcon(e.window);
        item->setIcon(0, icon.isNull() ? fallback : icon);
        // The row carries its window's id, so OnOK needs neither the row number nor m_entries to
        // find the window.
        item->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(e.window));
    }
    return CDialog::OnInitDialog();
}

void CDlgSelectWindow::OnOK()
{
    // OK with nothing selected still closes the dialog and leaves 0 here, so a caller must check
    // the window as well as IDOK.
    m_hSelected = 0;
    if (auto* list = qobject_cast<QTreeWidget*>(GetDlgItem(IDC_WINDOW_LIST))) {
        const QList<QTreeWidgetItem*> selected = list->selectedItems();
        if (!selected.isEmpty())
            m_hSelected = x11::WindowId(selected.first()->data(0, Qt::UserRole).toULongLong());
    }
    CDialog::OnOK();
}

// Cursor Setup.

namespace {

// The combo box is bound by index to m_options.CursorID, so a name's position is its meaning:
// moving or inserting one changes which cursor a stored number is shown as.
const char* const kStandardCursorNames[] = {
    "Standard arrow cursor",
    "Standard text-insertion cursor",
    "Hourglass cursor used when the system performs a time-consuming task",
    "Cross-hair cursor for selection",
    " Arrow that points straight up",
    "Two-headed arrow with ends at upper left and lower right",
    "Two-headed arrow with ends at upper right and lower left",
    "Horizontal two-headed arrow",
    "Vertical two-headed arrow",
};

} // namespace

QStringList StandardCursorNames()
{
    QStringList names;
    for (const char* name : kStandardCursorNames)
        names << name;
    return names;
}

DlgCursorOptions::DlgCursorOptions(CWnd* pParent) : CDlgSkin(IDD_CURSOR_SETUP, pParent) {}

BOOL DlgCursorOptions::OnInitDialog()
{
    DialogOf(*this)->setWindowTitle("Cursor Setup");
    const QStringList standard = StandardCursorNames();
    const CCursorOptions* o = &m_options;
    // Makes a condition that looks at m_options through the pointer each time it is run, so it
    // follows the method now chosen and not the one at the dialog's opening.
    auto method = [o](int m) { return [o, m] { return o->CursorMethod == m; }; };
    auto changed = [this] { UpdateCursorState(); };
    kit::Build(this, {
        kit::Radio(IDC_NO_CURSOR, "Do not include cursor in the capture")
            .Bind(kit::Choice(m_options.CursorMethod)).Action(changed),
        kit::Radio(IDC_ACTUAL_CURSOR, "Use &actual cursor").Action(changed),
        kit::Radio(IDC_CUSTOM_CURSOR, "Use &custom cursor").Action(changed),
        kit::Combo(IDC_CURSOR_LIST, standard, "Standard cursors").Bind(kit::Index(m_options.CursorID))
            .Action(changed).EnableWhen(method(CCursorOptions::StandardCursor)),
        kit::Radio(IDC_FILE_CURSOR, "Use cursor from &file").Action(changed),
        kit::Edit(IDC_CURSOR_FILE, "Cursor file").Bind(kit::Text(m_options.CursorFile))
            .EnableWhen(method(CCursorOptions::FileCursor)),
        kit::Button(IDC_CURSOR_BROWSE, "...").Name("Browse").Beside().Action([this] { OnBrowse(); })
            .EnableWhen(method(CCursorOptions::FileCursor)),
        kit::Buttons(kit::Ok | kit::Cancel),
    });
    CDlgSkin::OnInitDialog();
    // Comes after the base call because it begins by reading the controls back into m_options.
    UpdateCursorState();
    return TRUE;
}

// The dialog's own mouse pointer serves as the preview: the chosen cursor appears when the mouse
// is over the dialog.
void DlgCursorOptions::ShowCursor(const x11::CursorHandle& cursor)
{
    m_cursor = QtCursorOf(cursor);
    GetSafeHwnd()->setCursor(m_cursor);
}

void DlgCursorOptions::UpdateCursorState()
{
    // The fields as they stand now (the table enables the list or the file by the method); a file
    // that cannot be loaded leaves the cursor shown before.
    UpdateData(TRUE);
    switch (m_options.CursorMethod) {
    case CCursorOptions::StandardCursor:
        ShowCursor(x11::LoadStandardCursor(m_options.GetStandardCursorId()));
        break;
    case CCursorOptions::FileCursor: {
        // No file yet is normal just after the file method is chosen, so it brings no error
        // message.
        if (m_options.CursorFile.isEmpty())
            break;
        const x11::CursorHandle cursor = x11::LoadCursorFromFile(m_options.CursorFile);
        if (!cursor) {
            AfxMessageBox(LoadStringText(IDS_CURSOR_LOAD_FAILED), MB_OK);
            break;
        }
        ShowCursor(cursor);
        UpdateData(FALSE);
        break;
    }
    // Both no cursor and the actual cursor end here and show the plain arrow.
    default:
        ShowCursor(x11::LoadStandardCursor(x11::IDC_ARROW));
        break;
    }
}

void DlgCursorOptions::OnBrowse()
{
    QString path;
    if (!PromptOpenFileName(IDS_CURSOR_FILE_FILTER, path))
        return;
    // The path goes into the edit and not into m_options, because UpdateCursorState reads the
    // fields first and would overwrite a value set only in the member.
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(IDC_CURSOR_FILE)))
        edit->setText(path);
    UpdateCursorState();
}

// Change Hotkey.

CDlgHotKey::CDlgHotKey(CWnd* pParent) : CBCGPDialog(IDD_CHANGE_HOTKEY, pParent) {}

BOOL CDlgHotKey::OnInitDialog()
{
    QDialog* dialog = DialogOf(*this);
    dialog->setWindowTitle("Change Hotkey");
    kit::Build(this, {
        kit::Group("Select Hotkey"),
            kit::Label("Hotkey : "),
            kit::Custom<QKeySequenceEdit>(IDC_HOTKEY, "Hotkey").Beside().Setup([](QKeySequenceEdit* edit) {
                // One chord only: the first key combination typed is the hotkey.
                QObject::connect(edit, &QKeySequenceEdit::keySequenceChanged, edit,
                                 [edit](const QKeySequence& seq) {
                                     // Setting the shortened sequence fires this signal again, but
                                     // with a count of 1, so it stops there. Ctrl+K followed by
                                     // Ctrl+C leaves Ctrl+K.
                                     if (seq.count() > 1)
                                         edit->setKeySequence(QKeySequence(seq[0]));
                                 });
            }),
        kit::End(),
        kit::Buttons(kit::Ok | kit::Cancel),
    });
    auto* edit = qobject_cast<QKeySequenceEdit*>(GetDlgItem(IDC_HOTKEY));
    const int key = VirtualKeyToQtKey(m_wVirtualKeyCode);
    if (key)
        edit->setKeySequence(QKeySequence(QKeyCombination(QtModifiersOf(m_wModifiers), Qt::Key(key))));
    CBCGPDialog::OnInitDialog();
    edit->setFocus();
    return TRUE;
}

void CDlgHotKey::OnOK()
{
    auto* edit = qobject_cast<QKeySequenceEdit*>(GetDlgItem(IDC_HOTKEY));
    const QKeySequence seq = edit ? edit->keySequence() : QKeySequence();
    // An emptied field means no hotkey: key and modifiers are cleared together so that no
    // modifiers remain without a key.
    if (seq.isEmpty()) {
        m_wVirtualKeyCode = 0;
        m_wModifiers = 0;
    } else {
        const QKeyCombination chord = seq[0];
        m_wVirtualKeyCode = WORD(QtKeyToVirtualKey(chord.key()));
        m_wModifiers = HotkeyModifiersOf(chord.keyboardModifiers());
    }
    CBCGPDialog::OnOK();
}

// Wraps another answerer: window requests open their dialogs here and other kinds go to the
// wrapped one, or to SafeAnswer when there is none. The returned function holds its own copy of
// the wrapped answerer. A cancelled dialog returns the answer as it was first constructed.
PromptAnswerer WindowDialogAnswerer(PromptAnswerer others)
{
    return [others](const PromptRequest& request) {
        PromptAnswer answer;
        if (request.kind == PromptRequest::Window) {
            CDlgSelectWindow select;
            if (select.DoModal() == IDOK) {
                answer.result = IDOK;
                answer.window = select.m_hSelected;
            }
            return answer;
        }
        if (request.kind == PromptRequest::ExtendedWindow) {
            // The window goes back to its own size with the dialog.
            DlgCapture dlg;
            dlg.m_hWnd = request.window;
            if (dlg.DoModal() == IDOK) {
                answer.result = IDOK;
                // The preview is taken out of the dialog before the dialog is destroyed, and
                // shared ownership lets the answer be copied. OK without a preview leaves the
                // value unset, so the receiver must check for it.
                if (CapturedImage preview = dlg.TakePreview())
                    answer.value = std::shared_ptr<FCObjImage>(std::move(preview));
            }
            return answer;
        }
        return others ? others(request) : SafeAnswer(request);
    };
}
