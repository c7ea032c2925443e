/*
 * Lists the desktop's X11 windows in a tree and lets the user pick one, either by selecting a row
 * or by dragging the finder tool over the screen. Both ways store the pick in g_selected, which
 * GetSelectedWindow hands out and which the show/hide and resize actions work on. A drag runs
 * BeginFinderDrag, FinderMove and EndFinderDrag; the last one selects the matching row, and a
 * change of row runs OnTreeSelChanged, which flashes the window and shows its details. Sizer and
 * CDlgFindWindow are small input dialogs: they only carry values, and this dialog acts on them
 * after IDOK.
 */
#include "engine/CShowWindowTreeDlg.h"

#include "controls/CWindowTreeCtrl.h"
#include "engine/WindowPicking.h"
#include "platform/base/Ask.h"
#include "platform/framework/DataExchange.h"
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

// The current pick, shared by the whole file. It outlives the dialog object, so GetSelectedWindow
// still answers after closing; constructing the next dialog sets it back to 0.
x11::WindowId g_selected = 0;
// A COLORREF holds red in its lowest byte, the reverse of the usual RRGGBB notation.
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
        // A drag with another button also sends moves; only one started with the left button sets
        // IsDragging.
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
        // The one-pixel outline of a 31 x 31 rectangle covers pixels 0 to 31, exactly the edge of
        // the 32 x 32 picture.
        p.drawRect(0, 0, 31, 31);
        if (filled) {
            p.drawEllipse(QPoint(16, 16), 9, 9);
            p.drawLine(16, 4, 16, 28);
            p.drawLine(4, 16, 28, 16);
        }
        return pm;
    }

    // Not owned. The tool is a child of the dialog's widget and calls back into the dialog for the
    // drag.
    CShowWindowTreeDlg* m_dlg;
};

QPushButton* Button(const QString& text)
{
    auto* b = new QPushButton(text);
    b->setAccessibleName(QString(text).remove('&'));
    return b;
}

} // namespace

x11::WindowId GetSelectedWindow()
{
    return g_selected;
}

CShowWindowTreeDlg::CShowWindowTreeDlg(CWnd* pParent) : CDialog(IDD_WINDOW_TREE, pParent)
{
    // A new dialog starts without a pick, so a result from an earlier one cannot be taken for its
    // own.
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

    auto* hint = new QLabel(QStringLiteral(
        "Search for a window by pressing the left-mouse button on the Finder Tool and then "
        "dragging it over a window and then releasing the mouse button to select the window."));
    hint->setWordWrap(true);
    m_pTree = new CWindowTreeCtrl;
    m_pTree->setAccessibleName(QStringLiteral("Windows"));
    auto* info = new QTextEdit;
    info->setReadOnly(true);
    info->setAccessibleName(QStringLiteral("Window Information"));
    info->setFixedHeight(80);
    auto* finder = new FinderTool(this);
    finder->setAccessibleName(QStringLiteral("Finder Tool"));
    finder->setToolTip(QStringLiteral("Finder Tool"));
    QPushButton* refresh = Button(QStringLiteral("&Refresh Tree"));
    QPushButton* invisible = Button(QStringLiteral("Invisible Window"));
    invisible->setCheckable(true);
    QPushButton* resize = Button(QStringLiteral("&Resize Window..."));
    QPushButton* showHide = Button(QStringLiteral("Show/Hide"));
    QPushButton* find = Button(QStringLiteral("&Find Window..."));
    QPushButton* ok = Button(QStringLiteral("&OK"));
    QPushButton* cancel = Button(QStringLiteral("&Cancel"));
    ok->setDefault(true);

    auto* side = new QVBoxLayout;
    side->addWidget(finder, 0, Qt::AlignHCenter);
    for (QWidget* w : {static_cast<QWidget*>(refresh), static_cast<QWidget*>(invisible),
                       static_cast<QWidget*>(resize), static_cast<QWidget*>(showHide),
                       static_cast<QWidget*>(find)})
        side->addWidget(w);
    side->addStretch();
    side->addWidget(ok);
    side->addWidget(cancel);
    auto* grid = new QGridLayout(dialog);
    grid->addWidget(hint, 0, 0);
    grid->addWidget(m_pTree, 1, 0);
    grid->addWidget(info, 2, 0);
    // The side column spans the three rows of hint, tree and information, and only the tree's row
    // takes up extra height.
    grid->addLayout(side, 0, 1, 3, 1);
    grid->setRowStretch(1, 1);
    dialog->resize(560, 420);

    // The handlers look the controls up by these ids, so they are registered before the tree is
    // filled and can report a selection.
    SetDlgItem(IDC_FINDER_HINT, hint);
    SetDlgItem(IDC_TREE, m_pTree);
    SetDlgItem(IDC_INFO, info);
    SetDlgItem(IDC_FINDER, finder);
    SetDlgItem(IDC_REFRESH, refresh);
    SetDlgItem(IDC_INVISIBLE, invisible);
    SetDlgItem(IDC_RESIZE, resize);
    SetDlgItem(IDC_SHOW_HIDE, showHide);
    SetDlgItem(IDC_FIND, find);
    SetDlgItem(IDOK, ok);
    SetDlgItem(IDCANCEL, cancel);

    QObject::connect(refresh, &QPushButton::clicked, dialog, [this] { OnRefreshTree(); });
    QObject::connect(invisible, &QPushButton::clicked, dialog, [this] { OnInvisibleWindow(); });
    QObject::connect(resize, &QPushButton::clicked, dialog, [this] { OnResizeWindow(); });
    QObject::connect(showHide, &QPushButton::clicked, dialog, [this] { OnShowHide(); });
    QObject::connect(find, &QPushButton::clicked, dialog, [this] { OnFindWindow(); });
    QObject::connect(ok, &QPushButton::clicked, dialog, [this] { OnOK(); });
    QObject::connect(cancel, &QPushButton::clicked, dialog, [this] { OnCancel(); });
    QObject::connect(m_pTree, &QTreeWidget::currentItemChanged, dialog, [this] { OnTreeSelChanged(); });
    // A click on an item's picture shows or hides its window (the click selected it first).
    QObject::connect(m_pTree, &QTreeWidget::itemClicked, dialog, [this](QTreeWidgetItem* item) {
        // itemClicked does not say where the click was, so the pointer's position is read and
        // turned into tree coordinates.
        const QPoint at = m_pTree->viewport()->mapFromGlobal(QCursor::pos());
        const QRect row = m_pTree->visualItemRect(item);
        // The picture's area ends 4 pixels past the icon width: with a row starting at x = 20 and
        // 16-pixel icons, clicks from 20 to 39 count.
        const int iconRight = row.left() + m_pTree->iconSize().width() + 4;
        // Rows without a window, whose data is 0, are left out. The action is put off until the
        // tree has finished handling the click, since OnShowHide can open a message box; with the
        // dialog as context, the call is dropped if the dialog goes first.
        if (row.contains(at) && at.x() < iconRight && CWindowTreeCtrl::GetItemData(item))
            QTimer::singleShot(0, GetSafeHwnd(), [this] { OnShowHide(); });
    });

    m_pTree->LoadTreeImages();
    // Comes after the signals are connected and the controls registered, because a change of the
    // current row runs OnTreeSelChanged, which writes to the information box.
    m_pTree->FillFromDesktop(m_bInvisible);
    finder->ShowFilled(true);
    return CDialog::OnInitDialog();
}

x11::WindowId CShowWindowTreeDlg::OwnWindow() const
{
    QWidget* w = GetSafeHwnd();
    return w ? x11::WindowId(w->winId()) : 0;
}

QString CShowWindowTreeDlg::GetInfoText() const
{
    auto* info = qobject_cast<QTextEdit*>(GetDlgItem(IDC_INFO));
    return info ? info->toPlainText() : QString();
}

void CShowWindowTreeDlg::ShowWindowInfo(x11::WindowId window)
{
    // Starts as zeros, so the location has defined values even if the call does not fill it in.
    RECT rc{};
    x11::GetWindowRect(window, rc);
    // X11 ids fit in 32 bits, so the cast loses nothing; id 0x3A00007 is shown as 0x03A00007.
    // Class and caption are cut to 1023 characters each.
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
    // A row without a window, or whose window has gone, leaves the former pick and its details in
    // place.
    if (!window || !x11::IsWindow(window))
        return;
    // A short flash shows which window the item is.
    HighlightWindowFrame(window, kFinderColour, QString());
    // Remembered so that the destructor can take the frame away if the dialog ends during the
    // flash.
    m_flashing = window;
    // The timer captures only the window id and not the dialog, so it can still fire after the
    // dialog is gone.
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
        finder->grabMouse(Qt::CrossCursor);
    }
}

void CShowWindowTreeDlg::FinderMove(const QPoint& global)
{
    // Moves over this program's own windows return early and keep the last pick, so letting go
    // above the dialog still selects the window framed before.
    const x11::WindowId own = OwnWindow();
    // Passing over the program's own windows: the frame drawn around the last window among them.
    std::vector<x11::WindowId> skip;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->testAttribute(Qt::WA_WState_Created))
            skip.push_back(x11::WindowId(w->winId()));
    const x11::WindowId window = x11::WindowFromPointSkipping(POINT{global.x(), global.y()}, skip);
    // Three tests keep the program from picking itself: the dialog's own id, the same child of the
    // root, which also covers a frame the window manager puts around the dialog, and the same X
    // client, which covers its other windows.
    if (!window || window == own || x11::GetRootChildOf(window) == x11::GetRootChildOf(own) ||
        x11::IsSameClient(window, own))
        return;
    // Moves arrive many times over the same window; without this the frame would be drawn anew for
    // each of them and flicker.
    if (window == g_selected)
        return;
    ShowWindowInfo(window);
    // The old frame has to go before g_selected changes, as that is the only record of which
    // window carries it.
    if (g_selected)
        EraseWindowHighlight(g_selected);
    g_selected = window;
    HighlightWindowFrame(window, kFinderColour, QString());
}

void CShowWindowTreeDlg::EndFinderDrag()
{
    // The drag's frame is removed first; selecting the row below may flash the window once more.
    if (g_selected)
        EraseWindowHighlight(g_selected);
    if (auto* finder = dynamic_cast<FinderTool*>(GetDlgItem(IDC_FINDER))) {
        finder->ShowFilled(true);
        // Until the grab is released, mouse input keeps going to the tool and the rest of the
        // desktop cannot be clicked.
        finder->releaseMouse();
    }
    m_bDragging = false;
    SelectInTree(g_selected);
}

void CShowWindowTreeDlg::SelectInTree(x11::WindowId window)
{
    // The drag met no window and there was no earlier pick: the tree stays as it is.
    if (!window)
        return;
    const x11::WindowId picked = window;
    QTreeWidgetItem* root = m_pTree->topLevelItem(0);
    // Searches depth first, a child before its own children. It is a std::function because the
    // lambda has to call itself. Only children are compared, so the root is never returned and a
    // found item has a parent; a null root simply finds nothing.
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
        // The refill may have replaced the items, so the root is fetched again before the second
        // search.
        root = m_pTree->topLevelItem(0);
        item = find(root);
    }
    // The window closed after it was picked: its row is removed. The parent becomes current first,
    // so that the tree does not choose a new current row by itself on the delete.
    if (item && !x11::IsWindow(picked)) {
        QTreeWidgetItem* parent = item->parent();
        m_pTree->setCurrentItem(parent);
        delete item;
    } else if (item && m_pTree->currentItem() != item) {
        m_pTree->setCurrentItem(item);
        m_pTree->scrollToItem(item);
    }
    // Selecting a row can run OnTreeSelChanged, which stores that row's window; after a removed
    // row that would be the parent's. The pick is therefore written back last.
    g_selected = picked;
    if (QWidget* w = GetSafeHwnd())
        w->show();
}

void CShowWindowTreeDlg::OnShowHide()
{
    QTreeWidgetItem* item = m_pTree->currentItem();
    const x11::WindowId window = g_selected;
    // Hiding this dialog would leave the user no button to bring it back, so a warning is shown
    // instead.
    if (window && window == OwnWindow()) {
        AskMessage(LoadStringText(IDS_DONT_HIDE), MB_OK | MB_ICONWARNING);
        return;
    }
    if (window && x11::IsWindow(window)) {
        // Read from the window itself and before the switch, since the row's picture may be out of
        // date. A visible window is hidden and its row then gets the hidden picture.
        const bool hide = x11::IsWindowVisible(window);
        x11::ShowWindow(window, hide ? x11::ShowCommand::Hide : x11::ShowCommand::Show);
        m_pTree->SetItemImage(item, hide ? kImageHidden : kImageVisible);
        return;
    }
    // Reached when there is no pick or when its window no longer exists.
    m_pTree->SetItemImage(item, kImageGone);
    AskMessage(LoadStringText(IDS_NOT_EXISTED), MB_OK | MB_ICONWARNING);
}

void CShowWindowTreeDlg::OnFindWindow()
{
    CDlgFindWindow dlg(this);
    // Only the handle is passed in: CDlgFindWindow::OnInitDialog fills caption and class from it,
    // so the search starts with the values of the current row.
    dlg.m_hWindow = UINT(CWindowTreeCtrl::GetItemData(m_pTree->currentItem()));
    if (dlg.DoModal() != IDOK)
        return;
    const x11::WindowId found = FindTopLevelWindow(dlg.m_nChoice, dlg.m_strCaption, dlg.m_strClass);
    // A window that exists but has no row, such as one opened since the last refresh, gets the
    // same message as no match at all.
    if (!found || !m_pTree->SelectItemByData(m_pTree->topLevelItem(0), found))
        AskMessage(LoadStringText(IDS_CANNOT_FIND), MB_OK | MB_ICONINFORMATION);
}

void CShowWindowTreeDlg::OnResizeWindow()
{
    const x11::WindowId window = g_selected;
    // Measured before the dialog opens: a position or size that is "kept" is the one the window
    // had at that moment.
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
    // For a window at (100, 50, 500, 350) the dialog starts with 400 x 300. Keeping the position
    // and entering 640 x 480 gives the target (100, 50, 740, 530).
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
    auto* grid = new QGridLayout(dialog);
    const struct
    {
        int id;
        const char* label;
    } edits[] = {{IDC_SIZER_X, "X"}, {IDC_SIZER_Y, "Y"}, {IDC_SIZER_CX, "CX"}, {IDC_SIZER_CY, "CY"}};
    int row = 0;
    for (const auto& e : edits) {
        auto* edit = new QLineEdit;
        edit->setAccessibleName(QString::fromLatin1(e.label));
        // A minus sign is allowed because a window may start left of or above the screen's origin.
        // The edit owns the validator.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression("-?[0-9]*"), edit));
        grid->addWidget(new QLabel(QString::fromLatin1(e.label)), row, 0);
        // The row counter moves on with the second cell, so the edits take rows 0 to 3, the check
        // boxes 4 and 5, and the buttons 6.
        grid->addWidget(edit, row++, 1);
        SetDlgItem(e.id, edit);
    }
    auto* keepPos = new QCheckBox(QStringLiteral("Retains the current position (ignores X and Y parameters)."));
    auto* keepSize = new QCheckBox(QStringLiteral("Retains the current size (ignores the cx and cy parameters)."));
    keepPos->setAccessibleName(keepPos->text());
    keepSize->setAccessibleName(keepSize->text());
    grid->addWidget(keepPos, row++, 0, 1, 2);
    grid->addWidget(keepSize, row++, 0, 1, 2);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    grid->addWidget(box, row, 0, 1, 2);
    SetDlgItem(IDC_KEEP_POSITION, keepPos);
    SetDlgItem(IDC_KEEP_SIZE, keepSize);
    // clicked comes only from the user, unlike toggled. Boxes set by the data exchange therefore
    // do not start an UpdateData(TRUE) that would read half-filled controls.
    QObject::connect(keepPos, &QCheckBox::clicked, dialog, [this] { OnKeepPosition(); });
    QObject::connect(keepSize, &QCheckBox::clicked, dialog, [this] { OnKeepSize(); });
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, [this] { OnOK(); });
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, [this] { OnCancel(); });
    return CDialog::OnInitDialog();
}

void Sizer::DoDataExchange(CDataExchange* pDX)
{
    // The same list serves both directions: OnResizeWindow sets these members before DoModal and
    // reads them after IDOK.
    DDX_Text(pDX, IDC_SIZER_X, m_x);
    DDX_Text(pDX, IDC_SIZER_Y, m_y);
    DDX_Text(pDX, IDC_SIZER_CX, m_cx);
    DDX_Text(pDX, IDC_SIZER_CY, m_cy);
    DDX_Check(pDX, IDC_KEEP_POSITION, m_bKeepPosition);
    DDX_Check(pDX, IDC_KEEP_SIZE, m_bKeepSize);
}

void Sizer::OnKeepPosition()
{
    // Brings the box's new state into m_bKeepPosition, which the loop below relies on.
    UpdateData(TRUE);
    for (int id : {IDC_SIZER_X, IDC_SIZER_Y})
        if (QWidget* w = GetDlgItem(id))
            w->setEnabled(!m_bKeepPosition);
}

void Sizer::OnKeepSize()
{
    // The size counterpart of OnKeepPosition: the member must be current before the edits are
    // switched.
    UpdateData(TRUE);
    for (int id : {IDC_SIZER_CX, IDC_SIZER_CY})
        if (QWidget* w = GetDlgItem(id))
            w->setEnabled(!m_bKeepSize);
}

// --- CDlgFindWindow ----------------------------------------------------------------------------

CDlgFindWindow::CDlgFindWindow(CWnd* pParent) : CDialog(IDD_FIND_WINDOW, pParent) {}

BOOL CDlgFindWindow::OnInitDialog()
{
    auto* dialog = qobject_cast<QDialog*>(GetSafeHwnd());
    dialog->setWindowTitle(QStringLiteral("Find Window"));
    const auto window = x11::WindowId(m_hWindow);
    // Without a living window the caption and class start empty.
    const bool exists = window && x11::IsWindow(window);
    m_strCaption = exists ? x11::GetWindowText(window).left(255) : QString();
    m_strClass = exists ? x11::GetClassName(window).left(255) : QString();

    auto* grid = new QGridLayout(dialog);
    const char* radios[] = {"&Handle", "&Caption", "C&lass"};
    const int edits[] = {IDC_FIND_HANDLE, IDC_FIND_CAPTION, IDC_FIND_CLASS};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(radios[i]));
        radio->setAccessibleName(QString::fromLatin1(radios[i]).remove('&'));
        auto* edit = new QLineEdit;
        edit->setAccessibleName(radio->accessibleName() + QStringLiteral(" Text"));
        // The handle is entered in decimal here, while the information box shows it in
        // hexadecimal: 0x03A00007 appears as 60817415.
        if (edits[i] == IDC_FIND_HANDLE)
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
        grid->addWidget(radio, i, 0);
        grid->addWidget(edit, i, 1);
        // The radio ids must be consecutive and in the order handle, caption, class, because
        // DoDataExchange counts through them the same way and uses the index as m_nChoice.
        SetDlgItem(IDC_FIND_HANDLE_RADIO + i, radio);
        SetDlgItem(edits[i], edit);
    }
    auto* box = new QDialogButtonBox;
    QPushButton* search = box->addButton(QStringLiteral("&Search Now"), QDialogButtonBox::AcceptRole);
    search->setDefault(true);
    box->addButton(QDialogButtonBox::Cancel);
    grid->addWidget(box, 3, 0, 1, 2);
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, [this] { OnOK(); });
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, [this] { OnCancel(); });
    return CDialog::OnInitDialog();
}

void CDlgFindWindow::DoDataExchange(CDataExchange* pDX)
{
    for (int i = 0; i < 3; ++i)
        if (auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(IDC_FIND_HANDLE_RADIO + i))) {
            // Saving takes the index of the checked button and keeps m_nChoice if none is checked;
            // loading checks the button with that index.
            if (pDX->m_bSaveAndValidate) {
                if (radio->isChecked())
                    m_nChoice = i;
            } else {
                radio->setChecked(m_nChoice == i);
            }
        }
    DDX_Text(pDX, IDC_FIND_HANDLE, m_hWindow);
    DDX_Text(pDX, IDC_FIND_CAPTION, m_strCaption);
    DDX_Text(pDX, IDC_FIND_CLASS, m_strClass);
}

x11::WindowId FindTopLevelWindow(int choice, const QString& caption, const QString& className)
{
    // The windows the tree lists below its root, the topmost first.
    const std::vector<x11::WindowId> children = x11::GetRootChildren();
    // X11 lists the root's children from bottom to top, so going backwards returns the topmost
    // match when several windows fit.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        // Caption and class are read from the client window that belongs to the root's child,
        // which can be just a window manager's frame.
        const x11::WindowId w = CWindowTreeCtrl::ClientWindow(*it);
        const bool captionMatches = x11::GetWindowText(w) == caption;
        const bool classMatches = x11::GetClassName(w) == className;
        // Choice 0 needs caption and class to match, 1 the caption alone, 2 the class alone. The
        // comparison is exact and case-sensitive, so an empty caption finds the topmost window
        // without a title.
        if ((choice == 0 && captionMatches && classMatches) || (choice == 1 && captionMatches) ||
            (choice == 2 && classMatches))
            return w;
    }
    return 0;
}
