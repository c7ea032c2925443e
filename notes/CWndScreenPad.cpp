/*
 * Shows a note as a borderless topmost window and turns mouse input on it into note commands. A
 * menu choice travels as WM_COMMAND to OnCommand, which hands the ids it knows to RunLater; a left
 * double-click goes to RunLater directly. RunLater queues the work on the application object, so
 * it runs after the pad's own handlers have returned. A right click only starts m_menuDelay, and a
 * right double-click stops that timer and closes the window. The pad does not own its note.
 */
#include "notes/CWndScreenPad.h"

#include "grab/ScreenBackEnd.h"
#include "notes/Ids.h"
#include "notes/ScreenNoteList.h"
#include "platform/base/Ask.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/ScreenPlacement.h"
#include "resources/StringTable.h"
#include "resources/UiResources.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleHints>
#include <QWidget>

using namespace notes_ids;

namespace {

// Double clicks on the pad's widget.
class PadClicks : public QObject
{
public:
    explicit PadClicks(std::function<void(Qt::MouseButton)> onDouble) : m_onDouble(std::move(onDouble)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Returning true keeps the double-click from the widget; other events pass on untouched.
        if (e->type() == QEvent::MouseButtonDblClick) {
            m_onDouble(static_cast<QMouseEvent*>(e)->button());
            return true;
        }
        return false;
    }

private:
    std::function<void(Qt::MouseButton)> m_onDouble;
};

const char kNoCompositor[] = "No compositing manager is running.";

// Runs a command of the pad once the menu or click that gave it is over: closing a note
// destroys the pad that asked.
void RunLater(ScreenNoteItem* note, UINT id)
{
    // The note is captured as a bare pointer and the pad not at all, since either may be gone when
    // the queue gets here. That is why the edit, clone and save cases ask Contains before they
    // touch the note.
    QMetaObject::invokeMethod(qApp, [note, id] {
        ScreenNoteList* list = ScreenNoteList::Instance();
        switch (id) {
        case ID_EDIT_NOTE:
            if (list->Contains(note))
                note->Show();
            return;
        case ID_CLONE_NOTE:
            if (list->Contains(note))
                list->CloneNote(note);
            return;
        case ID_SAVE_NOTE:
            if (list->Contains(note)) {
                QString path;
                // A cancelled dialog ends quietly: the && skips the save, and only a save that
                // fails shows the message.
                if (AskSaveFile(QString(), LoadStringText(IDS_LAYOUT_FILTER), QStringLiteral("spl"),
                                path) &&
                    !list->SaveNoteFile(path, note))
                    AskMessage(LoadStringText(IDS_FAILED_TO_OPEN).replace(QLatin1String("%s"), path),
                               MB_OK | MB_ICONERROR);
            }
            return;
        case ID_CLOSE_NOTE:
            list->CloseNote(note);
            return;
        case ID_CLOSE_LAYOUT:
            list->CloseAll();
            return;
        default:
            // New notes, open, save and refresh are the application's.
            if (CWinApp* app = AfxGetApp())
                app->OnCmdMsg(id, CN_COMMAND, nullptr);
            return;
        }
    }, Qt::QueuedConnection);
}

} // namespace

bool& ScreenPadAlphaMessageShown()
{
    static bool shown = false;
    return shown;
}

int CWndScreenPad::MenuDelayMs()
{
    return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

CWndScreenPad::CWndScreenPad(ScreenNoteItem* note) : m_pNote(note)
{
    m_menuDelay.setSingleShot(true);
    QObject::connect(&m_menuDelay, &QTimer::timeout, [this] { ShowContextMenu(m_menuAt.x(), m_menuAt.y()); });
}

CWndScreenPad::~CWndScreenPad()
{
    // A menu still waiting must not open while the window is being destroyed.
    m_menuDelay.stop();
    DestroyWindow();
}

BOOL CWndScreenPad::Create(int x, int y)
{
    const RECT rc{x, y, std::max(x, 0), std::max(y, 0)};
    if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, QString(), QString(), WS_POPUP | WS_VISIBLE, rc))
        return FALSE;
    // Smoothed text and soft shadows over the desktop, with or without a compositing manager.
    BlendWithScreen(true);
    QWidget* w = GetSafeHwnd();
    w->setObjectName(QStringLiteral("ScreenPad"));
    w->move(x, y);
    // The widget does not take ownership of an event filter, so the pad holds it in m_clicks.
    m_clicks = std::make_unique<PadClicks>([this](Qt::MouseButton b) { OnDoubleClick(b); });
    w->installEventFilter(m_clicks.get());
    return TRUE;
}

void CWndScreenPad::SetTranslucency(bool on)
{
    QWidget* w = GetSafeHwnd();
    if (!w)
        return;
    if (on && m_pNote->Alpha != 100) {
        if (screen::Current().Composited()) {
            // Integer arithmetic puts the opacity on one of 256 levels: Alpha 50 gives 50 * 255 /
            // 100 = 127, then 127 / 255.0, about 0.498.
            w->setWindowOpacity(double(m_pNote->Alpha * 255 / 100) / 255.0);
        } else {
            w->setWindowOpacity(1.0);
            // Said once a session, not at every refresh of every note.
            if (!ScreenPadAlphaMessageShown()) {
                // Set before the message opens, so another pad refreshed meanwhile does not show
                // it again.
                ScreenPadAlphaMessageShown() = true;
                AskMessage(LoadStringText(IDS_ALPHA_FAILED).replace(QLatin1String("%s"), QLatin1String(kNoCompositor)),
                           MB_OK | MB_ICONWARNING);
            }
        }
    } else {
        w->setWindowOpacity(1.0);
    }
    const QRect rect = w->geometry();
    if (!rect.isEmpty() && !IsOnSomeScreen(rect))
        MoveTo(QPoint(0, 0));
}

void CWndScreenPad::OnContextMenu(QWidget*, int x, int y)
{
    // The menu waits for a possible second click: a right double-click closes the pad instead.
    m_menuAt = QPoint(x, y);
    // Starting a running timer restarts it, so of two requests within the interval only the later
    // opens a menu, at the later point.
    m_menuDelay.start(MenuDelayMs());
}

void CWndScreenPad::ShowContextMenu(int x, int y)
{
    const std::optional<MenuResource> menu = uires::FindMenu(IDR_SCREEN_PAD_MENU);
    if (!menu || menu->items.isEmpty() || !GetSafeHwnd())
        return;
    QMenu popup;
    popup.setObjectName(QStringLiteral("ScreenPadMenu"));
    for (const MenuItemResource& item : menu->items.first().popup) {
        if (item.IsSeparator()) {
            popup.addSeparator();
            continue;
        }
        QAction* action = popup.addAction(item.text);
        action->setData(item.id);
    }
    // exec returns null when the menu is dismissed, and then no command is sent.
    if (QAction* chosen = popup.exec(QPoint(x, y)))
        SendMessage(WM_COMMAND, chosen->data().toUInt(), 0);
}

BOOL CWndScreenPad::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    switch (id) {
    case ID_EDIT_NOTE:
    case ID_CLONE_NOTE:
    case ID_SAVE_NOTE:
    case ID_CLOSE_NOTE:
    case ID_CLOSE_LAYOUT:
    case ID_NEW_TEXT_NOTE:
    case ID_NEW_IMAGE_NOTE:
    case ID_OPEN_LAYOUT:
    case ID_SAVE_LAYOUT:
    case ID_REFRESH_LAYOUT:
        RunLater(m_pNote, id);
        return TRUE;
    default:
        return CWndTransparent::OnCommand(wParam, lParam);
    }
}

void CWndScreenPad::OnDoubleClick(Qt::MouseButton button)
{
    if (button == Qt::LeftButton) {
        RunLater(m_pNote, ID_EDIT_NOTE);
    } else if (button == Qt::RightButton) {
        // The first click of the pair may have started the delay; without the stop the menu would
        // still open. The close is posted, not made here, because the widget is still delivering
        // the double-click.
        m_menuDelay.stop();
        PostMessage(WM_CLOSE);
    }
}
