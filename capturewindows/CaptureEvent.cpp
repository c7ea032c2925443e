/*
 * An auto-reset flag, and a wait that runs a nested event loop until the flag's callback or the
 * window's end quits it.
 */
#include "capturewindows/CaptureEvent.h"

#include <QEventLoop>
#include <QPointer>
#include <QWidget>

#include <utility>

void CaptureEvent::Set()
{
    m_bSet = true;
    if (m_onSet)
        m_onSet();
}

bool CaptureEvent::Take()
{
    const bool was = m_bSet;
    m_bSet = false;
    return was;
}

bool PumpUntilEvent(CaptureEvent& event, QWidget* window)
{
    if (event.Take())
        return true;
    if (!window)
        return false;
    QEventLoop loop;
    QPointer<QWidget> alive(window);
    const auto onSet = std::exchange(event.m_onSet, [&loop] { loop.quit(); });
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (alive)
        loop.exec();
    // The callback refers to the local loop, so the earlier one must return before the loop goes.
    event.m_onSet = onSet;
    return event.Take();
}
