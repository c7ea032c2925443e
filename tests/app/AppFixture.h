#pragma once
// An application object started with a given command line, and taken down after the test with
// every frame it opened.

#include "app/CQuorvexApp.h"
#include "canvas/FCCmdLayer.h"
#include "canvas/FCObjCanvas.h"
#include "platform/framework/CCmdTarget.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/Prompts.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace apptest {

// Runs the event loop until the condition holds or five seconds pass; the condition's last value.
inline bool WaitUntil(const std::function<bool()>& condition, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// Runs the event loop as the program does until it has been about to block the given number of
// times: that is when the frames' update handlers set their ribbons and tool bars (processEvents
// never blocks), and each turn first delivers what the turn before posted and painted. The loop
// is woken at once after each, so the count is of the program's work, not of time.
inline void RunIdle(int rounds = 3)
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    QEventLoop loop;
    int blocked = 0;
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
        if (++blocked >= rounds)
            loop.quit();
        else
            dispatcher->wakeUp();
    });
    dispatcher->wakeUp();
    loop.exec();
}

// Whether the command is on, as the target's update handler for it says.
inline bool CommandEnabled(CCmdTarget& target, UINT id)
{
    struct Probe : CCmdUI
    {
        bool on = true;
        void Enable(BOOL b) override { on = b; }
    } probe;
    probe.m_nID = id;
    target.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &probe);
    return probe.on;
}

// A multi-layer file of one empty 20 x 10 layer.
inline bool WriteMultiLayerFile(const QString& path)
{
    FCObjCanvas canvas;
    canvas.SetCanvasSize(20, 10);
    auto* layer = new FCObjLayer;
    layer->Create(20, 10, 32);
    canvas.ExecuteCommand(new FCCmdLayerAdd(layer, -1));
    return canvas.SaveMultiLayerFile(path.toStdString());
}

template <class App = CQuorvexApp>
class AppFixture : public testing::Test
{
protected:
    void TearDown() override { Shutdown(); }

    // A new application object whose command line is the program and the arguments.
    App& Start(const QStringList& arguments, BOOL* initResult = nullptr)
    {
        app = std::make_unique<App>();
        app->SetArguments(QStringList{"quorvex"} + arguments);
        const BOOL ok = app->InitInstance();
        if (initResult)
            *initResult = ok;
        return *app;
    }

    // Destroys every frame, runs the exit and deletes the object (as the process end would).
    void Shutdown()
    {
        if (!app)
            return;
        while (!app->MainFrameList.isEmpty())
            app->MainFrameList.last()->DestroyWindow();
        app->ExitInstance();
        app.reset();
        SetPromptAnswerer({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<App> app;
};

} // namespace apptest
