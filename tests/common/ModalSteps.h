#pragma once
// Answers a modal dialog the way a user does, from the dialog's own event loop.

#include "tests/common/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace testsupport {

// Whether the dialog is on the screen as a user sees it. Shown is not enough: on X11 its window
// is made at a default size before the dialog takes its own, and the window manager's answer to
// that first size may come after the dialog was shown, squeezing it for a while (buttons a pixel
// tall that a press misses). Exposed comes once the window manager has mapped the window, with
// the dialog at its own size.
inline bool OnScreen(const QWidget* dialog)
{
    const QWindow* window = dialog->windowHandle();
    return dialog->isVisible() && window && window->isExposed();
}

// Runs the step on the first modal dialog that comes on the screen within timeoutMs; a dialog the
// step leaves open is cancelled, so a failed step never hangs the test. With ran, *ran tells
// whether a dialog came; without it, none coming fails the test.
inline void OnNextModal(const std::function<void(QDialog*)>& step, int timeoutMs, bool* ran = nullptr)
{
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [=] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        const bool shown = dialog && OnScreen(dialog);
        if (!shown && clock->elapsed() < timeoutMs)
            return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (!shown) {
            if (!ran)
                ADD_FAILURE() << (dialog ? "the dialog never came on the screen" : "no dialog showed");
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

// Presses the dialog's button of that accessible name (else caption) with the mouse, as a user
// does; false when it has none.
inline bool PressButton(QWidget* dialog, const QString& buttonName)
{
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
        const QString name =
            b->accessibleName().isEmpty() ? b->text().remove('&') : b->accessibleName();
        if (name != buttonName || !b->isVisible())
            continue;
        const QPointF at = QRectF(b->rect()).center();
        const QPointF global = b->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(b, &press);
        QApplication::sendEvent(b, &release);
        return true;
    }
    return false;
}

// Answers the next modal dialog with that button. With a screenshot name the screen is saved
// there first (the question over its window); a message box's text goes to *text.
inline void AnswerNextModal(const QString& buttonName, const QString& screenshot = {},
                            QString* text = nullptr)
{
    OnNextModal(
        [=](QDialog* dialog) {
            // The step runs once the box is exposed, which paints it.
            if (!screenshot.isEmpty())
                if (QScreen* screen = dialog->screen())
                    screen->grabWindow(0).save(ArtifactPath(screenshot));
            if (auto* box = qobject_cast<QMessageBox*>(dialog); box && text)
                *text = box->text();
            if (!PressButton(dialog, buttonName))
                ADD_FAILURE() << "no button " << buttonName.toStdString();
        },
        10000);
}

} // namespace testsupport
