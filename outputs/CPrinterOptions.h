#pragma once
// The printer output: prints every file of a result as one page on the default printer. It has no
// settings; a copy of it is a plain printer output.

#include "outputs/COutput.h"

class QPainter;
class QPrinter;

class CPrinterOptions : public COutput
{
public:
    CPrinterOptions();
    int Output(const CaptureResult& result) override;
};

// Prints one file as one page on the session's printer (OutputServices), else the default one
// (tests replace it through OutputSeams);
// false when nothing was printed.
bool PrintImageFile(const QString& path);
// Draws the file's image on the current page at (100, 100), taken as 90 pixels per inch.
void DrawImageFilePage(const QString& path, QPainter& painter, const QPrinter& printer);
