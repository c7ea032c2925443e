#pragma once
// What the outputs need from the program above them: windows, the recorder's file output, the
// screen notes and the pasting engine. The program installs them once at start-up, on the
// user-interface thread, before any output runs; tests install their own. Outputs read them
// from any thread.

#include "outputs/TransferProgress.h"
#include "platform/base/ProcessWide.h"

#include <QPoint>
#include <QString>

#include <functional>
#include <optional>

class COutput;
class CWindowOptions;
class QPrinter;

struct OutputServices
{
    // Makes the window a network output shows while it transfers. Without it a transfer runs
    // with no window and no Cancel button; it still ends on its own time-outs.
    TransferProgressMaker transferProgress;
    // A new video file output, owned by the caller. Without it video lists have no file output.
    std::function<COutput*()> videoFile;
    // Makes a screen note of the file (true when a note was made), its corner where the
    // picture stood on the screen when that is known. Without it the screen-note output tells
    // the user that screen notes are not available and delivers nothing.
    std::function<bool(const QString& path, bool isImage, std::optional<QPoint> at)> screenNote;
    // Finds the window output's target window and pastes into it. Without it there is no
    // window to paste into and the output fails.
    std::function<bool(const CWindowOptions& options)> windowPaste;
    // Fills a print job's printer with the one the user set up for the session (Print Setup);
    // true when there is one. Without it jobs go to the system's default printer.
    std::function<bool(QPrinter& printer)> printerSetup;
    // Tells the user a short note in the active window's status bar (an office output added to
    // its document). Without it the note is not shown.
    std::function<void(const QString& text)> statusMessage;
};

inline void SetOutputServices(OutputServices services)
{
    ProcessWide<OutputServices>() = std::move(services);
}
inline const OutputServices& GetOutputServices()
{
    return ProcessWide<OutputServices>();
}
