/*
 * Prints each file of a result as a print job of its own. Output calls PrintImageFile, which sets
 * up a fresh printer and opens a painter on it, and DrawImageFilePage then loads and scales the
 * image.
 */
#include "outputs/CPrinterOptions.h"

#include "options/CaptureResult.h"
#include "imaging/FCObjImage.h"
#include "outputs/Ids.h"
#include "outputs/OutputSeams.h"
#include "outputs/OutputServices.h"
#include "platform/base/Ask.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// The page is drawn as if the image had 90 pixels per inch, from this corner in device pixels.
constexpr int kImageDpi = 90;
constexpr int kPageOffset = 100;

bool DefaultPrinter(QPrinter& printer)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return false;
    printer.setPrinterName(info.printerName());
    return true;
}

} // namespace

CPrinterOptions::CPrinterOptions() : COutput(OutputKind::Printer) {}

int CPrinterOptions::Output(const CaptureResult& result)
{
    for (const QString& file : result.Files)
        PrintImageFile(file);
    return 1;
}

bool PrintImageFile(const QString& path)
{
    const auto& seam = GetOutputSeams().printerSetup;
    QPrinter printer(QPrinter::HighResolution);
    const auto& session = GetOutputServices().printerSetup;
    // The test seam wins over the session's setup, and the default printer is tried only when
    // neither is set. A setup that returns false ends in the message, without falling back to the
    // next one.
    if (!(seam ? seam(printer) : session ? session(printer) : DefaultPrinter(printer))) {
        AskMessage(QStringLiteral("No printer found!"));
        return false;
    }
    // Set before begin, which starts the print job.
    printer.setDocName(path);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    DrawImageFilePage(path, painter, printer);
    return painter.end();
}

void DrawImageFilePage(const QString& path, QPainter& painter, const QPrinter& printer)
{
    FCObjImage image;
    if (!image.Load(QFile::encodeName(path).constData()) || !image.IsValidImage())
        return; // the page stays empty
    // Multiplying before dividing keeps the precision of the integers: 900 pixels at 600 dpi give
    // 900 * 600 / 90 = 6000 device pixels, or ten inches.
    const int width = image.Width() * printer.logicalDpiX() / kImageDpi;
    const int height = image.Height() * printer.logicalDpiY() / kImageDpi;
    // Nearest-neighbour stretching, and no fitting to the page.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(kPageOffset, kPageOffset, width, height), image.ToQImage());
}
