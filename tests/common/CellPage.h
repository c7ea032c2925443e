#pragma once
// A web page of w x h pixels in 100-px cells of known colours, for the web page captures: a tile
// placed wrong, or a seam off by a pixel, shows as cells of the wrong colour.

#include <QFile>
#include <QRgb>
#include <QString>

#include <algorithm>

namespace testsupport {

inline QRgb CellColour(int x, int y)
{
    const int col = x / 100, row = y / 100;
    return qRgb((col * 37) % 256, (row * 23) % 256, (col + row) % 2 ? 200 : 40);
}

// The page's HTML; where the page is taller than 231 px, an anchor "middle" stands at y = 230.
inline bool WriteCellPage(const QString& path, int w, int h)
{
    QByteArray html = "<!doctype html><html><head><title>Cells</title><style>html,body{margin:0;"
                      "padding:0}div{position:absolute}</style></head><body>";
    for (int y = 0; y < h; y += 100)
        for (int x = 0; x < w; x += 100) {
            const QRgb c = CellColour(x, y);
            html += QStringLiteral("<div style='left:%1px;top:%2px;width:%3px;height:%4px;"
                                   "background:rgb(%5,%6,%7)'></div>")
                        .arg(x)
                        .arg(y)
                        .arg(std::min(100, w - x))
                        .arg(std::min(100, h - y))
                        .arg(qRed(c))
                        .arg(qGreen(c))
                        .arg(qBlue(c))
                        .toUtf8();
        }
    if (h > 231)
        html += "<div id='middle' style='left:0;top:230px;width:1px;height:1px'></div>";
    html += "</body></html>";
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(html) == html.size();
}

} // namespace testsupport
