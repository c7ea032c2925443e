#pragma once
// Driving the running program as a user does, from outside it: its windows found by their
// titles, their controls by the names the program publishes on the accessibility bus (read
// window by window, so a modal window is read and not the one below it), clicks and keys sent
// through the X server, and screenshots of what was met. Include after the Qt headers: Xlib's
// macros clash with their names.

#include "platform/access/AccessibleLookup.h"
#include "tests/common/TestSupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <QStringList>

#include <gtest/gtest.h>

#include "tests/common/AccessibleClick.h"
#include <X11/Xatom.h>
#include <X11/keysym.h>

#include <functional>
#include <optional>
#include <string>

namespace programtest {

using accessibility::AccessibleNode;
using accessibility::AccessibleObject;

// The environment a driven program runs in: the test's, with the program's widgets published on
// the accessibility bus.
inline QProcessEnvironment AccessibleEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    return env;
}

// The started program ends with the test, also when a step fails.
class EndsWithTheTest
{
public:
    explicit EndsWithTheTest(QProcess& program) : m_program(program) {}
    ~EndsWithTheTest()
    {
        m_program.terminate();
        if (!m_program.waitForFinished(20000))
            m_program.kill();
    }
    EndsWithTheTest(const EndsWithTheTest&) = delete;
    EndsWithTheTest& operator=(const EndsWithTheTest&) = delete;

private:
    QProcess& m_program;
};

// Lets the program handle everything sent to it so far and paint what follows from it; a
// program that does not answer in half a minute fails the test, which says what it waited for.
inline bool Handled(xtest::Desktop& desk, qint64 pid)
{
    const std::string late = desk.Answered(long(pid));
    EXPECT_EQ(late, "") << "waited for " << late;
    return late.empty();
}

// Handled, and the window manager has placed what the program asked it to.
inline bool Settled(xtest::Desktop& desk, qint64 pid)
{
    if (!Handled(desk, pid))
        return false;
    const std::string late = desk.WindowManagerAnswered();
    EXPECT_EQ(late, "") << "waited for " << late;
    return late.empty();
}

// The same for the program that made the window.
inline bool Handled(xtest::Desktop& desk, Window w)
{
    const long pid = desk.PidOf(w);
    EXPECT_NE(pid, 0) << "window " << w << " names no process";
    return pid != 0 && Handled(desk, qint64(pid));
}

// A picture of what the window (the root: the screen) shows once its program (every program on
// the screen) has painted what it was sent.
inline void Shot(xtest::Desktop& desk, Window w, const char* name)
{
    if (w == desk.x.Root()) {
        for (const long pid : desk.PingedPids())
            Handled(desk, qint64(pid));
    } else {
        Handled(desk, w);
    }
    desk.Grab(w).save(testsupport::ArtifactPath(name));
}

// The window of exactly that title once it is the active one; none after ten seconds.
inline Window Active(xtest::Desktop& desk, const std::string& title)
{
    Window w = xtest::kNoWindow;
    xtest::Poll([&] {
        w = desk.Active();
        return w != xtest::kNoWindow && desk.Title(w) == title;
    }, 10000);
    return w != xtest::kNoWindow && desk.Title(w) == title ? w : xtest::kNoWindow;
}

// Return in the active file prompt whose name was typed, again while the prompt shows (the first
// Return may go to the name's completion list that followed the typing); then the file is waited
// for.
inline bool Confirm(xtest::Desktop& desk, const QString& path)
{
    const Window prompt = desk.Active();
    const long pid = desk.PidOf(prompt);
    for (int attempt = 0; attempt < 3 && desk.x.MapState(prompt) == IsViewable; ++attempt) {
        Handled(desk, qint64(pid));
        desk.Press(XK_Return);
        Handled(desk, qint64(pid));
    }
    return xtest::Poll([&] { return QFileInfo::exists(path); }, 30000);
}

// Clicks a point given inside a window (the root: the screen), and lets the program answer.
inline void ClickIn(xtest::Desktop& desk, qint64 pid, Window w, int px, int py)
{
    desk.Click(w, px, py);
    Handled(desk, pid);
}

// The tree as lines of role, name and place, indented by depth: what a failed search did meet.
inline std::string Outline(const AccessibleNode& node, int depth = 0)
{
    const AccessibleObject& o = node.object;
    std::string text = std::string(size_t(depth) * 2, ' ') + o.roleName.toStdString() + " \"" +
                       o.name.toStdString() + "\" " + std::to_string(o.rect.x()) + "," +
                       std::to_string(o.rect.y()) + " " + std::to_string(o.rect.width()) + "x" +
                       std::to_string(o.rect.height()) + "\n";
    for (const AccessibleNode& child : node.children)
        text += Outline(child, depth + 1);
    return text;
}

// The first node below the node (itself included) whose object matches.
inline const AccessibleNode* FindNode(const AccessibleNode& node,
                                      const std::function<bool(const AccessibleObject&)>& match)
{
    if (match(node.object))
        return &node;
    for (const AccessibleNode& child : node.children)
        if (const AccessibleNode* found = FindNode(child, match))
            return found;
    return nullptr;
}

inline const AccessibleObject* FindObject(const AccessibleNode& node,
                                          const std::function<bool(const AccessibleObject&)>& match)
{
    const AccessibleNode* found = FindNode(node, match);
    return found ? &found->object : nullptr;
}

// The shown object of that name in the window's tree whose role contains the role given ("" for
// any).
inline const AccessibleObject* FindNamed(const AccessibleNode& window, const QString& name,
                                         const QString& role = {})
{
    return xtest::FindNamed(window, name, role, window.object.rect);
}

// The items of the shown list of that name, in order; none when no such list shows.
inline std::optional<QStringList> ListItems(const AccessibleNode& tree, const QString& name)
{
    const AccessibleNode* list = FindNode(tree, [&](const AccessibleObject& o) {
        return o.name == name && o.roleName == "list" && !o.rect.isEmpty();
    });
    if (!list)
        return std::nullopt;
    QStringList items;
    for (const AccessibleNode& item : list->children)
        if (item.object.roleName == "list item")
            items << item.object.name;
    return items;
}

// The program's window of that title as the accessibility bus shows it, once the condition holds
// for it (the program publishes a change a moment after it shows it), read again for up to half a
// minute. Each call waits up to ten seconds for its answer: a program on a busy machine answers
// late, and one late answer among the thousands a window's read makes gave up the whole read
// (one read of the rich-text editor's window took over half a minute at a load of 60 on two
// processors).
inline std::optional<AccessibleNode> WindowTree(qint64 pid, const QString& title,
                                                const std::function<bool(const AccessibleNode&)>& until = {},
                                                int ms = 30000)
{
    std::optional<AccessibleNode> tree;
    xtest::Poll([&] {
        tree = accessibility::AccessibleWindowTree(pid, title, 10000);
        return tree && (!until || until(*tree));
    }, ms);
    return tree;
}

// Types the text into the focused field of the window of that title, again when the window does
// not show it whole (a file prompt may enter a folder while its path is typed), then presses
// Return. False when the text never showed.
inline bool TypeAndEnter(xtest::Desktop& desk, qint64 pid, const QString& title, const QString& text)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        desk.Press(XK_a, XK_Control_L);
        desk.Type(text);
        const auto shown = [&](const AccessibleNode& tree) {
            return FindObject(tree, [&](const AccessibleObject& o) {
                       return o.roleName == "text" && o.value == text;
                   }) != nullptr;
        };
        const std::optional<AccessibleNode> tree = WindowTree(pid, title, shown, 3000);
        if (tree && shown(*tree)) {
            desk.Press(XK_Return);
            return true;
        }
    }
    return false;
}

// Where the window of that title shows the control of that name (a greyed one too when asked).
inline std::optional<QRect> NamedPlace(qint64 pid, const QString& title, const QString& name,
                                       const QString& role = "button", bool evenGreyed = false)
{
    std::optional<QRect> place;
    WindowTree(pid, title, [&](const AccessibleNode& tree) {
        const AccessibleObject* found = FindNamed(tree, name, role);
        if (found && (found->sensitive || evenGreyed))
            place = found->rect;
        return place.has_value();
    });
    return place;
}

// Clicks the control of that name in the window of that title (a greyed one too when asked, as a
// user may click it); false when it shows none.
inline bool ClickNamed(xtest::Desktop& desk, qint64 pid, const QString& title, const QString& name,
                       const QString& role = "button", bool evenGreyed = false)
{
    const std::optional<QRect> place = NamedPlace(pid, title, name, role, evenGreyed);
    if (!place)
        return false;
    desk.Click(desk.x.Root(), place->center().x(), place->center().y());
    Handled(desk, pid);
    return true;
}

// Clicks the ribbon button of that name in the panel of that name: in the window itself, or, when
// the ribbon has folded the panel into a button of the panel's name (a narrower window, wider
// letters), through that button's pop-up. False when neither shows.
inline bool ClickInPanel(xtest::Desktop& desk, qint64 pid, const QString& title, const QString& panel,
                         const QString& name)
{
    std::optional<QRect> place;
    bool folded = false;
    WindowTree(pid, title, [&](const AccessibleNode& tree) {
        const AccessibleNode* slot =
            FindNode(tree, [&](const AccessibleObject& o) { return o.name == panel + " Panel" && !o.rect.isEmpty(); });
        if (!slot)
            return false;
        const AccessibleObject* found = FindNamed(*slot, name, "button");
        folded = !found;
        if (folded)
            found = FindNamed(*slot, panel, "button");
        if (found && found->sensitive)
            place = found->rect;
        return place.has_value();
    });
    if (!place)
        return false;
    desk.Click(desk.x.Root(), place->center().x(), place->center().y());
    Handled(desk, pid);
    return !folded || ClickNamed(desk, pid, panel, name);
}

// The screen: the root window's rectangle.
inline QRect RootRect(xtest::Connection& x)
{
    XWindowAttributes root{};
    return XGetWindowAttributes(x.d, x.Root(), &root) ? QRect(0, 0, root.width, root.height) : QRect();
}

// The window with the frame the window manager gives it, on the screen.
inline QRect FrameRect(xtest::Desktop& desk, Window w)
{
    const QRect client = xtest::ScreenRect(desk, w);
    if (client.isNull())
        return {};
    const auto e = desk.Property(w, "_NET_FRAME_EXTENTS", XA_CARDINAL); // left, right, top, bottom
    return e.size() == 4 ? client.adjusted(-int(e[0]), -int(e[2]), int(e[1]), int(e[3])) : client;
}

} // namespace programtest
