/*
 * Puts the folder tree into the pane's client widget when the pane is created, and answers -1 if
 * the client or the tree cannot be had.
 */
#include "explorer/CWorkSpaceBar.h"

#include <QFrame>
#include <QTreeView>
#include <QVBoxLayout>

CWorkSpaceBar::CWorkSpaceBar() = default;

CWorkSpaceBar::~CWorkSpaceBar() = default;

int CWorkSpaceBar::OnCreate()
{
    QWidget* client = GetClientWidget();
    if (!client)
        return -1;
    // The tree's notices go to the frame that holds the pane.
    if (!m_tree.Create(client, GetParent()))
        return -1;
    // The view is touched only once Create has succeeded.
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(1, 1, 1, 1);
    m_tree.GetView()->setFrameShape(QFrame::Box);
    m_tree.GetView()->setObjectName(QStringLiteral("FolderTree"));
    m_tree.GetView()->setAccessibleName(QStringLiteral("Folder Pane"));
    layout->addWidget(m_tree.GetView());
    return 0;
}
