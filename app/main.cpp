// Program entry point.

#include "resources/Ids.h"
#include "resources/StringTable.h"

#include <QApplication>
#include <QMainWindow>

// Shows an empty 800 by 600 window with the program's title and runs the event loop.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow frame;
    frame.setWindowTitle(LoadStringText(ids::AFX_IDS_APP_TITLE));
    frame.resize(800, 600);
    frame.show();
    return app.exec();
}
