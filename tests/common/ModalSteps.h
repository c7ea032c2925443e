#pragma once
// Answers a modal dialog the way a user does, from the dialog's own event loop.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace testsupport {

// Runs the step on the first modal dialog that shows within timeoutMs; a dialog the step leaves
// open is cancelled, so a failed step never hangs the test. With ran, *ran tells whether a dialog
// came; without it, none coming fails the test.
inline void OnNextModal(const std::function<void(QDialog*)>& step, int timeoutMs, bool* ran = nullptr)
{
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [=] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        const bool shown = dialog && dialog->isVisible();
        if (!shown && clock->elapsed() < timeoutMs)
            return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (!shown) {
            if (!ran)
                ADD_FAILURE() << "no dialog showed";
            return;
        }
        if (ran)
            *ran = true;
        step(dialog);
        if (QApplication::activeModalWidget() == dialog)
            dialog->reject();
    });
    timer->start(20);
}

} // namespace testsupport
