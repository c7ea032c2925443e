/*
 * Handles drag and drop for the object it is installed on, calling m_dropped before the drop event
 * returns; other events pass through.
 */
#include "platform/framework/FileDropFilter.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

bool FileDropFilter::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!drag->mimeData()->hasUrls())
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        QStringList paths;
        for (const QUrl& url : drop->mimeData()->urls())
            if (url.isLocalFile())
                paths << url.toLocalFile();
        // Web links also count as URLs during the drag, so a drop may hold no local path.
        if (paths.isEmpty())
            return false;
        drop->acceptProposedAction();
        m_dropped(paths);
        return true;
    }
    default:
        return false;
    }
}
