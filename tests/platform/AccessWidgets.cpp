// A program with a few widgets at known places, for the accessibility tests: it shows them,
// prints the screen rectangles of its widgets and "ready", and ends when its input closes.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowFlag(Qt::X11BypassWindowManagerHint);
    window.setWindowTitle("Widgets");
    window.setGeometry(100, 100, 400, 250);
    auto* button = new QPushButton("Press me", &window);
    button->setGeometry(20, 20, 120, 40);
    button->setAccessibleDescription("Sends the form");
    auto* edit = new QLineEdit("typed words", &window);
    edit->setGeometry(20, 80, 200, 30);
    auto* label = new QLabel("A label", &window);
    label->setGeometry(20, 130, 200, 30);
    auto* list = new QListWidget(&window);
    list->setAccessibleName("Fruit");
    list->addItems({"Apple", "Pear"});
    list->setGeometry(240, 20, 140, 80);
    // Longer than any fixed buffer a reader might keep.
    auto* longField = new QLineEdit(QString("0123456789").repeated(30), &window);
    longField->setGeometry(240, 130, 140, 30);
    // Nothing to read, and exactly as wide as a pick's hint needs it to be exceeded.
    auto* blank = new QLabel(&window);
    blank->setGeometry(20, 180, 200, 41);
    window.show();
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char c;
        if (read(STDIN_FILENO, &c, 1) <= 0)
            app.quit();
    });
    QTimer::singleShot(200, [&] {
        for (QWidget* w : {static_cast<QWidget*>(button), static_cast<QWidget*>(edit),
                           static_cast<QWidget*>(label), static_cast<QWidget*>(list),
                           static_cast<QWidget*>(longField), static_cast<QWidget*>(blank)}) {
            const QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
            std::printf("%d %d %d %d\n", r.x(), r.y(), r.width(), r.height());
        }
        std::printf("ready\n");
        std::fflush(stdout);
    });
    return app.exec();
}
