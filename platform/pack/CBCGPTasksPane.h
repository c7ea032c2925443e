#pragma once
// The task pane: a pane of collapsible groups, each holding tasks (a text with an icon that sends
// its command to the frame when clicked) or one window of the owner's (a palette, a dialog bar).

#include "platform/pack/CBCGPControlBar.h"

#include <QIcon>
#include <QList>

class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

class CBCGPTasksPane : public CBCGPDockingControlBar
{
public:
    CBCGPTasksPane();
    ~CBCGPTasksPane() override;

    // Returns the new group's index.
    int AddGroup(const QString& caption, BOOL bBottomLocation = FALSE, BOOL bSpecial = FALSE,
                 const QIcon& icon = QIcon());
    // A task sending nCmdID; -1 for a group that does not exist.
    int AddTask(int nGroup, const QString& text, int nIcon = -1, UINT nCmdID = 0);
    // The window goes into the group at that height; -1 for a group that does not exist.
    int AddWindow(int nGroup, QWidget* window, int nWndHeight);
    BOOL SetGroupName(int nGroup, const QString& name);
    QString GetGroupName(int nGroup) const;
    int GetGroupCount() const { return int(m_groups.size()); }
    int GetTaskCount(int nGroup) const;
    QPushButton* GetTaskButton(int nGroup, int nTask) const;
    // Folds a group's content away (TRUE) or shows it.
    void CollapseGroup(int nGroup, BOOL bCollapse = TRUE);
    BOOL IsGroupCollapsed(int nGroup) const;
    // Task icons: one strip, magenta transparent.
    BOOL SetIconsList(const QImage& strip, int cx);

    void SetCaption(const QString& caption);
    void EnableWrapTasks(BOOL b = TRUE) { m_bWrapTasks = b; }
    void EnableWrapLabels(BOOL b = TRUE) { m_bWrapLabels = b; }
    void EnableNavigationToolbar(BOOL b = TRUE) { m_bNavigation = b; }
    void EnableOffsetCustomControls(BOOL b = TRUE) { m_bOffsetCustom = b; }
    void EnableScrollButtons(BOOL b = TRUE) { m_bScrollButtons = b; }
    void RecalcLayout(BOOL bRedraw = TRUE);

protected:
    int OnCreate() override;
    // Where a clicked task's command goes: the owning frame, else the owner.
    virtual void OnClickTask(UINT nCmdID);

private:
    struct Group
    {
        QString name;
        QToolButton* header;
        QWidget* body;
        QVBoxLayout* layout;
        QList<QPushButton*> tasks;
    };
    QList<Group> m_groups;
    QList<QIcon> m_icons;
    QScrollArea* m_pScroll = nullptr;
    QVBoxLayout* m_pColumn = nullptr;
    BOOL m_bWrapTasks = FALSE;
    BOOL m_bWrapLabels = FALSE;
    BOOL m_bNavigation = TRUE;
    BOOL m_bOffsetCustom = TRUE;
    BOOL m_bScrollButtons = TRUE;
};
