/*
 * Shows the desktop's windows as a tree and lets the user select one there, by dragging the finder
 * tool over the screen, or by a search. All these ways end in g_selected, on which the show/hide
 * and resize commands act and which GetSelectedWindow returns. During a drag FinderMove updates
 * g_selected and the frame directly, and EndFinderDrag then brings the tree into line through
 * SelectInTree. Changing the tree's current item runs OnTreeSelChanged, which sets g_selected
 * again, so the order of these steps matters. Sizer and CDlgFindWindow are the small input dialogs
 * behind two of the buttons.
 */
#include "capturewindows/CShowWindowTreeDlg.h"

#include "controls/CWindowTreeCtrl.h"
#include "capturewindows/LivePicking.h"
#include "platform/base/Ask.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/DialogKit.h"
#include "platform/x11/X11Window.h"
#include "resources/StringTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace wndtree_ids;

namespace {

// Kept outside the dialog so that the choice can still be read after the dialog is destroyed. The
// next dialog's constructor sets it back to 0.
x11::WindowId g_selected = 0;
constexpr COLORREF kFinderColour = 0x0000FF; // red

// The finder tool: a picture the user presses and drags from. While the button is down every
// move and the release come here, wherever the pointer is.
class FinderTool : public QLabel
{
public:
    explicit FinderTool(CShowWindowTreeDlg* dlg) : m_dlg(dlg) { ShowFilled(true); }
    void ShowFilled(bool filled) { setPixmap(Picture(filled)); }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            m_dlg->BeginFinderDrag();
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        // A move counts only between BeginFinderDrag and EndFinderDrag, so a stray one cannot
        // change the selection.
        if (m_dlg->IsDragging())
            m_dlg->FinderMove(e->globalPosition().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && m_dlg->IsDragging())
            m_dlg->EndFinderDrag();
    }

private:
    // A window with cross hairs; the empty picture (while dragging) has none: they are the
    // pointer then.
    static QPixmap Picture(bool filled)
    {
        QPixmap pm(32, 32);
        pm.fill(Qt::white);
        QPainter p(&pm);
        p.setPen(Qt::black);
        // drawRect with a one-pixel pen reaches one pixel past the given size, so 31 frames all 32
        // pixels.
        p.drawRect(0, 0, 31, 31);
        if (filled) {
            p.drawEllipse(QPoint(16, 16), 9, 9);
            p.drawLine(16, 4, 16, 28);
            p.drawLine(4, 16, 28, 16);
        }
        return pm;
    }

    CShowWindowTreeDlg* m_dlg;
};

} // namespace

x11::WindowId GetSelectedWindow()
{
    return g_selected;
}

CShowWindowTreeDlg::CShowWindowTreeDlg(CWnd* pParent) : CDialog(IDD_WINDOW_TREE, pParent)
{
    g_selected = 0;
}

CShowWindowTreeDlg::~CShowWindowTreeDlg()
{
    // A flash that may still be under way ends with the dialog.
    if (m_flashing)
        EraseWindowHighlight(m_flashing);
}

BOOL CShowWindowTreeDlg::OnInitDialog()
{
    auto* dialog = qobject_cast<QDialog*>(GetSafeHwnd());
    dialog->setWindowTitle(QStringLiteral("Window Tree"));
    dialog->setSizeGripEnabled(true);

    kit::Build(this, {
        kit::Note(IDC_FINDER_HINT,
                  "Search for a window by pressing the left-mouse button on the Finder Tool and then "
                  "dragging it over a window and then releasing the mouse button to select the window.")
            .At(0, 0),
        kit::Custom<CWindowTreeCtrl>(IDC_TREE, "Windows").At(1, 0),
        kit::Custom<QTextEdit>(IDC_INFO, "Window Information").At(2, 0).Setup([](QTextEdit* info) {
            info->setReadOnly(true);
            info->setFixedHeight(80);
        }),
        kit::Panel().At(0, 1, 3, 1),
            kit::Custom(IDC_FINDER, [this](QWidget* parent) -> QWidget* {
                auto* finder = new FinderTool(this);
                finder->setParent(parent);
                return finder;
            }, "Finder Tool").Tip("Finder Tool").Align(Qt::AlignHCenter),
            kit::Button(IDC_REFRESH, "&Refresh Tree").Action([this] { OnRefreshTree(); }),
            kit::Button(IDC_INVISIBLE, "Invisible Window").Action([this] { OnInvisibleWindow(); })
                .Setup([](QPushButton* b) { b->setCheckable(true); }),
            kit::Button(IDC_RESIZE, "&Resize Window...").Action([this] { OnResizeWindow(); }),
            kit::Button(IDC_SHOW_HIDE, "Show/Hide").Action([this] { OnShowHide(); }),
            kit::Button(IDC_FIND, "&Find Window...").Action([this] { OnFindWindow(); }),
            kit::Stretch(),
            kit::Buttons(kit::Ok | kit::Cancel)
                .Setup([](QDialogButtonBox* row) { row->setOrientation(Qt::Vertical); }),
        kit::End(),
    });
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout()))
        grid->setRowStretch(1, 1);
    dialog->resize(560, 420);
    // The lookups work only after Build has created the controls.
    m_pTree = static_cast<CWindowTreeCtrl*>(GetDlgItem(IDC_TREE));
    // FinderTool has no Q_OBJECT macro, so qobject_cast cannot be used on it, here or in the drag
    // methods.
    auto* finder = static_cast<FinderTool*>(GetDlgItem(IDC_FINDER));

    QObject::connect(m_pTree, &QTreeWidget::currentItemChanged, dialog, [this] { OnTreeSelChanged(); });
    // A click on an item's picture shows or hides its window (the click selected it first).
    QObject::connect(m_pTree, &QTreeWidget::itemClicked, dialog, [this](QTreeWidgetItem* item) {
        const QPoint at = m_pTree->viewport()->mapFromGlobal(QCursor::pos());
        const QRect row = m_pTree->visualItemRect(item);
        // Left of this edge is the picture: with the row starting at 20 and icons 16 wide it is
        // 40, so a click at 39 toggles the window and one at 40 only selects it.
        const int iconRight = row.left() + m_pTree->iconSize().width() + 4;
        if (row.contains(at) && at.x() < iconRight && CWindowTreeCtrl::GetItemData(item))
            QTimer::singleShot(0, GetSafeHwnd(), [this] { OnShowHide(); });
    });

    m_pTree->LoadTreeImages();
    m_pTree->FillFromDesktop(m_bInvisible);
    finder->ShowFilled(true);
    return CDialog::OnInitDialog();
}

x11::WindowId CShowWindowTreeDlg::OwnWindow() const
{
    QWidget* w = GetSafeHwnd();
    // winId() makes the native window if there is none yet, so a live dialog has an id here.
    return w ? x11::WindowId(w->winId()) : 0;
}

QString CShowWindowTreeDlg::GetInfoText() const
{
    auto* info = qobject_cast<QTextEdit*>(GetDlgItem(IDC_INFO));
    return info ? info->toPlainText() : QString();
}

void CShowWindowTreeDlg::ShowWindowInfo(x11::WindowId window)
{
    RECT rc{};
    // The rectangle starts as zeros, so a window whose position is not filled in shows (0, 0, 0,
    // 0). The four numbers are left, top, right and bottom, not a width and height.
    x11::GetWindowRect(window, rc);
    const QString text = QString::asprintf("Window Handle == 0x%08X.\r\nClass Name : %s\r\nCaption : %s\r\n"
                                           "Location : (%d, %d, %d, %d)",
                                           unsigned(window), qPrintable(x11::GetClassName(window).left(1023)),
                                           qPrintable(x11::GetWindowText(window).left(1023)), int(rc.left),
                                           int(rc.top), int(rc.right), int(rc.bottom));
    if (auto* info = qobject_cast<QTextEdit*>(GetDlgItem(IDC_INFO)))
        info->setPlainText(text);
}

void CShowWindowTreeDlg::OnRefreshTree()
{
    m_pTree->FillFromDesktop(m_bInvisible);
}

void CShowWindowTreeDlg::OnInvisibleWindow()
{
    // Only stored: the tree follows at the next refresh.
    if (auto* box = qobject_cast<QAbstractButton*>(GetDlgItem(IDC_INVISIBLE)))
        m_bInvisible = box->isChecked() ? TRUE : FALSE;
}

void CShowWindowTreeDlg::OnTreeSelChanged()
{
    const x11::WindowId window = CWindowTreeCtrl::GetItemData(m_pTree->currentItem());
    // An item without a window, or one whose window has closed, leaves the selection and the
    // information text as they were.
    if (!window || !x11::IsWindow(window))
        return;
    // A short flash shows which window the item is.
    HighlightWindowFrame(window, kFinderColour, QString());
    // Remembered for the destructor, in case the dialog closes within the 100 ms.
    m_flashing = window;
    // The timer captures the id alone and not the dialog, so it may fire after the dialog has
    // gone.
    QTimer::singleShot(100, [window] { EraseWindowHighlight(window); });
    g_selected = window;
    ShowWindowInfo(window);
}

void CShowWindowTreeDlg::BeginFinderDrag()
{
    m_bDragging = true;
    // The mouse stays with the tool until the release, whatever window shows under it.
    if (auto* finder = dynamic_cast<FinderTool*>(GetDlgItem(IDC_FINDER))) {
        finder->ShowFilled(false);
        const QCursor cross(Qt::CrossCursor);
        // Without the grab, moves over other programs' windows might not reach the tool and the
        // drag would lose its target.
        GrabMouseWhereAllowed(finder, &cross);
    }
}

void CShowWindowTreeDlg::FinderMove(const QPoint& global)
{
    const x11::WindowId own = OwnWindow();
    // Passing over the program's own windows: the frame drawn around the last window among them.
    std::vector<x11::WindowId> skip;
    // Only widgets with a native window are asked for their id, because winId() would create one
    // for the rest. If the highlight frame were not skipped, it would be found in place of the
    // window it surrounds.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->testAttribute(Qt::WA_WState_Created))
            skip.push_back(x11::WindowId(w->winId()));
    const x11::WindowId window = x11::WindowFromPointSkipping(POINT{global.x(), global.y()}, skip);
    // The dialog must not pick itself. Its id alone is not enough, because a window manager may
    // wrap it in a frame: the same child of the root, or the same client, also counts as the
    // dialog.
    if (!window || window == own || x11::GetRootChildOf(window) == x11::GetRootChildOf(own) ||
        x11::IsSameClient(window, own))
        return;
    // Most moves stay within one window; stopping here avoids erasing and redrawing the same frame
    // each time.
    if (window == g_selected)
        return;
    ShowWindowInfo(window);
    // The old frame goes before g_selected is overwritten, as that is the only record here of
    // which window carries it.
    if (g_selected)
        EraseWindowHighlight(g_selected);
    g_selected = window;
    HighlightWindowFrame(window, kFinderColour, QString());
}

void CShowWindowTreeDlg::EndFinderDrag()
{
    // Erases the drag frame but keeps the selection. If no window was ever picked, g_selected is 0
    // and SelectInTree returns at once.
    if (g_selected)
        EraseWindowHighlight(g_selected);
    if (auto* finder = dynamic_cast<FinderTool*>(GetDlgItem(IDC_FINDER))) {
        finder->ShowFilled(true);
        finder->releaseMouse();
    }
    m_bDragging = false;
    SelectInTree(g_selected);
}

// Makes the window's item current, listing the desktop again if the tree lacks it. If the window
// has closed meanwhile, its item is removed and the parent becomes current.
void CShowWindowTreeDlg::SelectInTree(x11::WindowId window)
{
    if (!window)
        return;
    const x11::WindowId picked = window;
    QTreeWidgetItem* root = m_pTree->topLevelItem(0);
    // Searches depth first, testing a child before its descendants. The root item itself is not
    // tested, so an item found has a parent, and a null root simply finds nothing. The lambda is a
    // std::function so that it can call itself.
    std::function<QTreeWidgetItem*(QTreeWidgetItem*)> find = [&](QTreeWidgetItem* at) -> QTreeWidgetItem* {
        for (int i = 0; at && i < at->childCount(); ++i) {
            QTreeWidgetItem* child = at->child(i);
            if (CWindowTreeCtrl::GetItemData(child) == picked)
                return child;
            if (QTreeWidgetItem* deeper = find(child))
                return deeper;
        }
        return nullptr;
    };
    QTreeWidgetItem* item = find(root);
    if (!item) {
        // A window newer than the tree: list the desktop anew.
        OnRefreshTree();
        // Read again because the refill may have replaced the root item.
        root = m_pTree->topLevelItem(0);
        item = find(root);
    }
    if (item && !x11::IsWindow(picked)) {
        QTreeWidgetItem* parent = item->parent();
        // The selection moves to the parent first, so the tree's current item is not the one being
        // deleted. Deleting a QTreeWidgetItem also takes it out of its tree.
        m_pTree->setCurrentItem(parent);
        delete item;
    } else if (item && m_pTree->currentItem() != item) {
        m_pTree->setCurrentItem(item);
        m_pTree->scrollToItem(item);
    }
    // setCurrentItem may have run OnTreeSelChanged, which puts the parent's window in g_selected
    // in the branch for a closed window; this restores the picked one.
    g_selected = picked;
    if (QWidget* w = GetSafeHwnd())
        w->show();
}

void CShowWindowTreeDlg::OnShowHide()
{
    QTreeWidgetItem* item = m_pTree->currentItem();
    const x11::WindowId window = g_selected;
    // Hiding the dialog's own window would take away the button that brings it back, so this is
    // refused with a message.
    if (window && window == OwnWindow()) {
        AskMessage(LoadStringText(IDS_DONT_HIDE), MB_OK | MB_ICONWARNING);
        return;
    }
    if (window && x11::IsWindow(window)) {
        // Read before the call, so that both the command and the item's picture follow from the
        // same state.
        const bool hide = x11::IsWindowVisible(window);
        x11::ShowWindow(window, hide ? x11::ShowCommand::Hide : x11::ShowCommand::Show);
        m_pTree->SetItemImage(item, hide ? kImageHidden : kImageVisible);
        return;
    }
    // Reached when the selected window has closed, and also when none is selected.
    m_pTree->SetItemImage(item, kImageGone);
    AskMessage(LoadStringText(IDS_NOT_EXISTED), MB_OK | MB_ICONWARNING);
}

void CShowWindowTreeDlg::OnFindWindow()
{
    CDlgFindWindow dlg(this);
    // The current item's window gives the search dialog its starting handle, caption and class.
    dlg.m_hWindow = UINT(CWindowTreeCtrl::GetItemData(m_pTree->currentItem()));
    if (dlg.DoModal() != IDOK)
        return;
    const x11::WindowId found = FindTopLevelWindow(dlg.m_nChoice, dlg.m_strCaption, dlg.m_strClass);
    // The tree is not refilled here, unlike in SelectInTree: a window found on the desktop but
    // newer than the tree also ends in the message.
    if (!found || !m_pTree->SelectItemByData(m_pTree->topLevelItem(0), found))
        AskMessage(LoadStringText(IDS_CANNOT_FIND), MB_OK | MB_ICONINFORMATION);
}

void CShowWindowTreeDlg::OnResizeWindow()
{
    const x11::WindowId window = g_selected;
    RECT rc{};
    if (!window || !x11::IsWindow(window) || !x11::GetWindowRect(window, rc))
        return;
    Sizer sizer(this);
    sizer.m_x = rc.left;
    sizer.m_y = rc.top;
    sizer.m_cx = rc.right - rc.left;
    sizer.m_cy = rc.bottom - rc.top;
    if (sizer.DoModal() != IDOK)
        return;
    // Kept values come from rc, as read before the dialog opened, and not from the edits. For a
    // window at (100, 50, 500, 350), X 120 with the size kept gives (120, 50, 520, 350).
    const int left = sizer.m_bKeepPosition ? int(rc.left) : sizer.m_x;
    const int top = sizer.m_bKeepPosition ? int(rc.top) : sizer.m_y;
    const int width = sizer.m_bKeepSize ? int(rc.right - rc.left) : sizer.m_cx;
    const int height = sizer.m_bKeepSize ? int(rc.bottom - rc.top) : sizer.m_cy;
    const RECT target{left, top, left + width, top + height};
    if (target.left == rc.left && target.top == rc.top && target.right == rc.right &&
        target.bottom == rc.bottom)
        return; // nothing to move or size
    x11::MoveWindow(window, target);
}

// --- Sizer -------------------------------------------------------------------------------------

Sizer::Sizer(CWnd* pParent) : CDialog(IDD_SIZER, pParent) {}

BOOL Sizer::OnInitDialog()
{
    auto* dialog = qobject_cast<QDialog*>(GetSafeHwnd());
    dialog->setWindowTitle(QStringLiteral("Window Size"));
    auto digits = [](QLineEdit* edit) {
        // The minus allows positions left of or above the origin. An empty text or a lone "-"
        // passes too.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression("-?[0-9]*"), edit));
    };
    // Returns a test that holds while the given box is not ticked, so ticking "retain" greys out
    // the two edits it overrides. The box id is copied, so the test stays valid after this method
    // returns.
    auto unless = [this](int check) { return [this, check] { return !kit::Ticked(this, check); }; };
    const struct
    {
        int id;
        const char* name;
        // Points at the dialog's own member, so the edit's binding outlives this local table.
        int* value;
        int keep;
    } fields[] = {{IDC_SIZER_X, "X", &m_x, IDC_KEEP_POSITION},
                  {IDC_SIZER_Y, "Y", &m_y, IDC_KEEP_POSITION},
                  {IDC_SIZER_CX, "CX", &m_cx, IDC_KEEP_SIZE},
                  {IDC_SIZER_CY, "CY", &m_cy, IDC_KEEP_SIZE}};
    kit::Table rows;
    int row = 0;
    for (const auto& f : fields) {
        // The edit before its label, so that a look-up by the name finds the edit.
        rows.push_back(kit::Edit(f.id, f.name).At(row, 1).Bind(kit::Number(*f.value)).Setup(digits)
                           .EnableWhen(unless(f.keep)));
        // The row number advances only here, after both controls of a pair have used it: X takes
        // row 0 and CY row 3.
        rows.push_back(kit::Label(f.name).At(row++, 0));
    }
    rows.insert(rows.end(), {
        kit::Check(IDC_KEEP_POSITION, "Retains the current position (ignores X and Y parameters).")
            .Bind(kit::Checked(m_bKeepPosition)),
        kit::Check(IDC_KEEP_SIZE, "Retains the current size (ignores the cx and cy parameters).")
            .Bind(kit::Checked(m_bKeepSize)),
        kit::Buttons(kit::Ok | kit::Cancel),
    });
    kit::Build(this, std::move(rows));
    return CDialog::OnInitDialog();
}

// --- CDlgFindWindow ----------------------------------------------------------------------------

CDlgFindWindow::CDlgFindWindow(CWnd* pParent) : CDialog(IDD_FIND_WINDOW, pParent) {}

BOOL CDlgFindWindow::OnInitDialog()
{
    auto* dialog = qobject_cast<QDialog*>(GetSafeHwnd());
    dialog->setWindowTitle(QStringLiteral("Find Window"));
    const auto window = x11::WindowId(m_hWindow);
    const bool exists = window && x11::IsWindow(window);
    // Filled before Build binds the edits to these strings. A missing or closed window leaves both
    // empty.
    m_strCaption = exists ? x11::GetWindowText(window).left(255) : QString();
    m_strClass = exists ? x11::GetClassName(window).left(255) : QString();

    kit::Build(this, {
        kit::Radio(IDC_FIND_HANDLE_RADIO, "&Handle").Bind(kit::Choice(m_nChoice)),
        kit::Edit(IDC_FIND_HANDLE, "Handle Text").Beside()
            .Bind(kit::Exchange([this](CDataExchange* pDX, int id) { DDX_Text(pDX, id, m_hWindow); }))
            .Setup([](QLineEdit* edit) {
                // Digits only, so the handle is typed in decimal: a window shown as 0x00000010 in
                // the tree dialog is 16 here.
                edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
            }),
        kit::Radio(IDC_FIND_HANDLE_RADIO + 1, "&Caption"),
        kit::Edit(IDC_FIND_CAPTION, "Caption Text").Beside().Bind(kit::Text(m_strCaption)),
        kit::Radio(IDC_FIND_HANDLE_RADIO + 2, "C&lass"),
        kit::Edit(IDC_FIND_CLASS, "Class Text").Beside().Bind(kit::Text(m_strClass)),
        kit::Buttons(kit::Ok | kit::Cancel).Relabel(kit::Ok, "&Search Now"),
    });
    return CDialog::OnInitDialog();
}

// Returns the first match from the top of the stacking order, or 0. Choice 0 needs both caption
// and class to match, 1 the caption alone and 2 the class alone. Texts must be equal in full,
// including case, so "Edit" does not find "edit" or "Edit 2", and an empty caption matches a
// window without one.
x11::WindowId FindTopLevelWindow(int choice, const QString& caption, const QString& className)
{
    // The windows the tree lists below its root, the topmost first.
    const std::vector<x11::WindowId> children = x11::GetRootChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        // A child of the root may be a window manager's frame, so the texts are read from, and the
        // result is, the client window.
        const x11::WindowId w = CWindowTreeCtrl::ClientWindow(*it);
        const bool captionMatches = x11::GetWindowText(w) == caption;
        const bool classMatches = x11::GetClassName(w) == className;
        if ((choice == 0 && captionMatches && classMatches) || (choice == 1 && captionMatches) ||
            (choice == 2 && classMatches))
            return w;
    }
    return 0;
}
