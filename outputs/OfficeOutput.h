#pragma once
// The office outputs' one routine: a capture's files go into a LibreOffice document (Writer,
// Calc or Impress) through a python3-uno helper that runs a headless LibreOffice of its own.
//
// Each application has its own document beside the run's first file, named like it (shot.png
// gives shot.odt). A run adds to the document the output wrote last in this session when it is
// unchanged since (size, time and content); any other document is never touched, and a file of
// that name that is not ours makes the new document take a free name ("shot (2).odt"). The
// helper stores through a temporary name and renames, so a document is never half written.

#include <QString>
#include <QStringList>

class CaptureResult;

namespace OfficeApplication {
constexpr int Excel = 0;
constexpr int Word = 1;
constexpr int PowerPoint = 2;
} // namespace OfficeApplication

// Puts the files into the application's document, pictures (by their extension) as pictures,
// other files as text; target 0 gives Calc a new sheet first, -1 uses the last one; link links
// the pictures to their files. True when every file was handled. False, with a message box,
// when LibreOffice cannot be started (nothing is written), when an insertion fails (what went
// in before is stored, the files after it are left) or when a run stops making progress (see
// OutputSeams.h); false without one on Cancel and for an empty list. Neither leaves a document
// half written, nor a process of the office running. The document goes beside the file beside,
// when one is given, else beside the first file.
bool RunOfficeOutput(int application, const QStringList& files, int target, int link,
                     const QString& beside = {});
// The same for a capture result. A result that carries its text (a text capture, the rich-text
// editor's document) puts that text in, followed by its files that are pictures, in place of
// files whose codes would show as text; the document goes beside the result's first file.
bool RunOfficeOutputOn(int application, const CaptureResult& result, int target, int link);

// The helper script beside the program, else the build's.
QString OfficeHelperPath();
