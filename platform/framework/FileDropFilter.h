#pragma once
// Files dropped on a window: installed as the window's event filter, it accepts drags that carry
// local files and hands the dropped paths over, in the order dragged.

#include <QObject>
#include <QStringList>

#include <functional>

class FileDropFilter : public QObject
{
public:
    explicit FileDropFilter(std::function<void(const QStringList&)> dropped)
        : m_dropped(std::move(dropped))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const QStringList&)> m_dropped;
};
