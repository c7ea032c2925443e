// Program entry point: the application object runs the program.

#include "app/CQuorvexApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qtApp(argc, argv);
    // A hidden capture frame keeps the program running; Qt must not end it for that.
    QApplication::setQuitOnLastWindowClosed(false);
    CQuorvexApp app;
    app.SetArguments(QApplication::arguments());
    return AfxWinMain(&app);
}
