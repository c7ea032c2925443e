// Renders the program's icon at the sizes of the hicolor theme, for installation:
//   quorvex_render_icon <icon.svg> <theme folder> <size>...
// writes <theme folder>/<size>x<size>/apps/<icon name>.png for each size. Status 1 when the
// picture cannot be read or a file cannot be written.

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fputs("usage: quorvex_render_icon <icon.svg> <theme folder> <size>...\n", stderr);
        return 2;
    }
    // The SVG reader is a Qt image plugin; no display is needed to draw with it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString theme = QString::fromLocal8Bit(argv[2]);
    const QString name = QFileInfo(source).completeBaseName();
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        QImageReader reader(source);
        reader.setScaledSize(QSize(size, size));
        const QImage picture = reader.read();
        const QString folder = QString("%1/%2x%2/apps").arg(theme).arg(size);
        const QString target = folder + "/" + name + ".png";
        if (picture.isNull() || !QDir().mkpath(folder) || !picture.save(target, "PNG")) {
            std::fprintf(stderr, "cannot render %s at %d pixels to %s: %s\n", argv[1], size,
                         qPrintable(target), qPrintable(reader.errorString()));
            return 1;
        }
    }
    return 0;
}
