#pragma once
// Lays a docking bar out again whenever its client changes size or shows.

#include <QEvent>
#include <QObject>

#include <functional>
#include <utility>

class BarResizeWatch : public QObject
{
public:
    BarResizeWatch(QObject* parent, std::function<void()> onResize)
        : QObject(parent), m_onResize(std::move(onResize))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            m_onResize();
        return false;
    }

private:
    std::function<void()> m_onResize;
};
