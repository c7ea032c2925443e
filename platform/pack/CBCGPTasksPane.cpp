/*
 * Builds a scrolling column of groups, each a header button above a body widget that holds tasks
 * or foreign windows. OnCreate makes the scroll area and the column, so it has to run before
 * AddGroup, which gives -1 without them. Groups are addressed by their index in m_groups, which is
 * only ever appended to, and tasks by their index within the group. A header's checked state and
 * its body's visibility are kept in step by CollapseGroup, and a clicked task passes its command
 * to OnClickTask.
 */
#include "platform/pack/CBCGPTasksPane.h"

#include "platform/framework/CFrameWnd.h"
#include "platform/pack/CBCGPOutlookBar.h"

#include <QDockWidget>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

CBCGPTasksPane::CBCGPTasksPane() = default;
CBCGPTasksPane::~CBCGPTasksPane() = default;

int CBCGPTasksPane::OnCreate()
{
    QWidget* client = GetClientWidget();
    auto* outer = new QVBoxLayout(client);
    outer->setContentsMargins(0, 0, 0, 0);
    m_pScroll = new QScrollArea(client);
    m_pScroll->setWidgetResizable(true);
    m_pScroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget(m_pScroll);
    m_pColumn = new QVBoxLayout(inner);
    m_pColumn->setContentsMargins(4, 4, 4, 4);
    m_pColumn->setSpacing(6);
    // The stretch takes up the free height, so groups placed before it stay together at the top.
    m_pColumn->addStretch(1);
    // The inner widget gets its layout before it is handed over, as QScrollArea requires for the
    // content to show.
    m_pScroll->setWidget(inner);
    outer->addWidget(m_pScroll);
    return 0;
}

void CBCGPTasksPane::SetCaption(const QString& caption)
{
    if (QDockWidget* dock = GetDockWidget()) {
        dock->setWindowTitle(caption);
        dock->setAccessibleName(caption);
        // A dock with its own title bar widget does not draw the window title, so the first label
        // found in that widget is set as well.
        if (auto* label =
                dock->titleBarWidget() ? dock->titleBarWidget()->findChild<QLabel*>() : nullptr)
            label->setText(caption);
    }
}

int CBCGPTasksPane::AddGroup(const QString& caption, BOOL bBottomLocation, BOOL bSpecial,
                             const QIcon& icon)
{
    if (!m_pColumn)
        return -1;
    QWidget* inner = m_pScroll->widget();
    auto* header = new QToolButton(inner);
    header->setText(caption);
    header->setIcon(icon);
    header->setAccessibleName(caption);
    header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Checked means open. The state is set before toggled is connected below, so setting up a
    // group does not call CollapseGroup.
    header->setCheckable(true);
    header->setChecked(true);
    header->setArrowType(Qt::DownArrow);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    if (bSpecial) {
        header->setAutoFillBackground(true);
        header->setBackgroundRole(QPalette::Highlight);
        header->setForegroundRole(QPalette::HighlightedText);
    }
    auto* body = new QWidget(inner);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(8, 2, 2, 2);
    layout->setSpacing(1);
    // Groups at the bottom go after the stretch.
    const int stretchAt = m_pColumn->count() - 1;
    int at = bBottomLocation ? m_pColumn->count() : stretchAt;
    m_pColumn->insertWidget(at, header);
    m_pColumn->insertWidget(at + 1, body);
    // The handler below captures this index by value, which holds because groups are not removed
    // or reordered. Removing one would mean reconnecting the headers after it.
    const int index = int(m_groups.size());
    m_groups.append(Group{caption, header, body, layout, {}});
    QObject::connect(header, &QToolButton::toggled, header,
                     [this, index](bool open) { CollapseGroup(index, !open); });
    return index;
}

int CBCGPTasksPane::AddTask(int nGroup, const QString& text, int nIcon, UINT nCmdID)
{
    if (nGroup < 0 || nGroup >= m_groups.size())
        return -1;
    Group& g = m_groups[nGroup];
    // Tasks read as links: flat, left-aligned, the hand cursor.
    auto* task = new QPushButton(g.body);
    task->setText(text);
    task->setAccessibleName(text);
    task->setFlat(true);
    task->setCursor(Qt::PointingHandCursor);
    task->setStyleSheet(QStringLiteral("QPushButton{text-align:left;padding:2px 4px;border:none}"
                                       "QPushButton:hover{text-decoration:underline}"));
    task->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (nIcon >= 0 && nIcon < m_icons.size())
        task->setIcon(m_icons[nIcon]);
    // The number is kept even when no such icon is loaded yet, so SetIconsList can fill it in
    // later. Icons and tasks may thus come in either order.
    task->setProperty("qvIcon", nIcon);
    g.layout->addWidget(task);
    g.tasks.append(task);
    // A task without a command is left unconnected, and clicking it does nothing.
    if (nCmdID)
        QObject::connect(task, &QPushButton::clicked, task,
                         [this, nCmdID] { OnClickTask(nCmdID); });
    return int(g.tasks.size()) - 1;
}

int CBCGPTasksPane::AddWindow(int nGroup, QWidget* window, int nWndHeight)
{
    if (nGroup < 0 || nGroup >= m_groups.size() || !window)
        return -1;
    Group& g = m_groups[nGroup];
    window->setParent(g.body);
    window->setMinimumHeight(nWndHeight);
    g.layout->addWidget(window);
    // setParent hides a widget, so it has to be shown again.
    window->show();
    // This is the position in the layout, where tasks and windows count together, while AddTask
    // counts tasks alone. After two tasks a window gives 2, and the next task gives 2 as well.
    return g.layout->count() - 1;
}

BOOL CBCGPTasksPane::SetGroupName(int nGroup, const QString& name)
{
    if (nGroup < 0 || nGroup >= m_groups.size())
        return FALSE;
    // The stored name is what GetGroupName returns, so it must change together with the header's
    // texts.
    m_groups[nGroup].name = name;
    m_groups[nGroup].header->setText(name);
    m_groups[nGroup].header->setAccessibleName(name);
    return TRUE;
}

QString CBCGPTasksPane::GetGroupName(int nGroup) const
{
    return nGroup >= 0 && nGroup < m_groups.size() ? m_groups[nGroup].name : QString();
}

int CBCGPTasksPane::GetTaskCount(int nGroup) const
{
    return nGroup >= 0 && nGroup < m_groups.size() ? int(m_groups[nGroup].tasks.size()) : 0;
}

QPushButton* CBCGPTasksPane::GetTaskButton(int nGroup, int nTask) const
{
    if (nGroup < 0 || nGroup >= m_groups.size())
        return nullptr;
    const auto& tasks = m_groups[nGroup].tasks;
    return nTask >= 0 && nTask < tasks.size() ? tasks[nTask] : nullptr;
}

void CBCGPTasksPane::CollapseGroup(int nGroup, BOOL bCollapse)
{
    if (nGroup < 0 || nGroup >= m_groups.size())
        return;
    Group& g = m_groups[nGroup];
    g.body->setVisible(!bCollapse);
    g.header->setArrowType(bCollapse ? Qt::RightArrow : Qt::DownArrow);
    // Reached from code and from the header's toggled signal. CollapseGroup(0, TRUE) on an open
    // group unchecks the header, whose signal calls back here with the same value; the states then
    // agree and the recursion stops. The !! turns a BOOL such as 2 into true before the
    // comparison.
    if (g.header->isChecked() == !!bCollapse)
        g.header->setChecked(!bCollapse);
}

BOOL CBCGPTasksPane::IsGroupCollapsed(int nGroup) const
{
    // isHidden tells whether the body itself was folded away; isVisible would also be false while
    // the whole pane is hidden.
    return nGroup >= 0 && nGroup < m_groups.size() && m_groups[nGroup].body->isHidden();
}

BOOL CBCGPTasksPane::SetIconsList(const QImage& strip, int cx)
{
    m_icons = SplitImageStrip(strip, cx, QColor(255, 0, 255));
    for (Group& g : m_groups)
        for (QPushButton* t : g.tasks) {
            const int i = t->property("qvIcon").toInt();
            // A task whose number falls outside the new strip keeps the icon it had.
            if (i >= 0 && i < m_icons.size())
                t->setIcon(m_icons[i]);
        }
    return !m_icons.isEmpty();
}

void CBCGPTasksPane::RecalcLayout(BOOL)
{
    if (m_pColumn)
        m_pColumn->activate();
}

void CBCGPTasksPane::OnClickTask(UINT nCmdID)
{
    CWnd* target = GetParentFrame();
    // With neither a frame nor an owner the click is dropped.
    if (!target)
        target = m_pParentWnd;
    if (target)
        target->SendMessage(WM_COMMAND, nCmdID, 0);
}
